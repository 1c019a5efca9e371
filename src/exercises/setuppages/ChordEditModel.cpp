// The item editor's rules.
#include "exercises/setuppages/ChordEditModel.h"

#include "music/notation/Guitar.h"
#include "music/notation/NotationTables.h"
#include "music/sequencer/MidiOut.h"

#include <algorithm>
#include <cstdlib>

namespace pv {

namespace {

// Semitone offsets of the seven white keys in one octave, counted up from an F; index 3 is B and
// index 6 is E, the two white keys with no black key above them.
constexpr std::array<int, 7> kWhiteSemitones = {0, 2, 4, 6, 7, 9, 11}; // from F
// A delete click hits a note when it lies within 8 pixels across and 6 pixels up or down of the
// note's drawn position.
constexpr int kDeleteReachX = 8;
constexpr int kDeleteReachY = 6;
// Staff entries below this note are raised to it, both when a note is first picked and when it is
// dragged.
constexpr int kStaffLowest = 41;
/// Chords whose inversions sound like another root position: the augmented triad and the
/// diminished seventh.
constexpr std::array<int, 2> kUnlistedChords = {4, 11};

// Saturates instead of wrapping, so an out-of-range value such as 200 becomes 127 rather than a
// negative note.
std::int8_t I8(int value)
{
    return static_cast<std::int8_t>(std::clamp(value, -128, 127));
}

// Both ends are inclusive; every add, load and MIDI key passes through this check.
bool InRange(int note)
{
    return note >= kEditLowestNote && note <= kEditHighestNote;
}

// Zeroes the duration, velocity level, bar line and staff of a fresh record; every other field
// keeps TNoteRec's defaults.
TNoteRec NewRecord(TPitch pitch)
{
    TNoteRec rec;
    rec.Pitch = pitch;
    rec.Duration = 0;
    rec.VelocityLevel = 0;
    rec.BarLine = 0;
    rec.Staff = 0;
    return rec;
}

} // namespace

// Only codes 2 and 4 pick an instrument; any other code, including 0 or an unknown one, shows the
// staff.
EditView EditViewOfCode(int code)
{
    switch (code) {
    case 2:
        return EditView::Piano;
    case 4:
        return EditView::Guitar;
    default:
        return EditView::Staff;
    }
}

// ---- Geometry -----------------------------------------------------------------------------

std::vector<EditPianoKey> EditPianoKeys()
{
    // White keys are pushed first and black keys after them, and EditPianoNoteAt depends on that
    // order when it scans from the back.
    std::vector<EditPianoKey> keys;
    for (int w = 0; w < kEditPianoWhiteKeys; ++w) {
        // White key w lies w / 7 octaves up at the offset of its place in the octave; for example,
        // w = 10 gives the lowest note + 12 + 6.
        const int note =
            kEditLowestNote + 12 * (w / 7) + kWhiteSemitones[static_cast<std::size_t>(w % 7)];
        keys.push_back(
            {note, false,
             QRect(kEditPianoLeft + w * kEditPianoWhite, 0, kEditPianoWhite, kEditPictureHeight)});
    }
    // A black key sits between white keys w and w + 1, so the last white key has none after it.
    for (int w = 0; w + 1 < kEditPianoWhiteKeys; ++w) {
        // No black key between B and C nor between E and F.
        if (w % 7 == 3 || w % 7 == 6)
            continue;
        const int note =
            kEditLowestNote + 12 * (w / 7) + kWhiteSemitones[static_cast<std::size_t>(w % 7)] + 1;
        // The black key is 14 pixels wide and centred on the boundary between its two white keys.
        keys.push_back(
            {note, true,
             QRect(kEditPianoLeft + (w + 1) * kEditPianoWhite - 7, 0, 14, kEditPianoBlackHeight)});
    }
    return keys;
}

std::optional<int> EditPianoNoteAt(int x, int y)
{
    // The key list is rebuilt on every call, so hit testing always matches the geometry constants.
    const std::vector<EditPianoKey> keys = EditPianoKeys();
    // Black keys lie over the white ones: they are looked at first.
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        if (it->Rect.contains(x, std::max(0, y)))
            return it->Note;
    return std::nullopt;
}

EditNeck LayoutEditNeck(int width, int height)
{
    EditNeck neck;
    // The neck is at least one pixel wider than the nut's position, so every fret gets room.
    neck.Width = std::max(kEditNutX + 1, width);
    // Rounding down to a multiple of 12 makes each of the six string rows an even height; for
    // example, 100 becomes 96, giving rows of 16 with centres 8 pixels down.
    neck.GuitarHeight = std::max(12, height / 12 * 12);
    // Each fret takes the same share of the room left to the picture's end, as on a real neck.
    long long x = kEditNutX;
    neck.FretX[0] = kEditNutX;
    for (std::size_t f = 1; f <= kEditFretLines; ++f) {
        // 975 / 16384 is about 1/16.8 of the remaining width. If x were 100 in a neck 1000 wide,
        // the next fret would be 900 * 975 / 16384 = 53 pixels on. The product is computed in long
        // long so a wide picture cannot overflow it.
        x += (neck.Width - x) * 975 / 16384;
        neck.FretX[f] = static_cast<int>(x);
    }
    return neck;
}

int EditStringY(const EditNeck& neck, int string)
{
    const int row = neck.GuitarHeight / 6;
    // String 1 is the top row. With rows of 16, string 3 is centred at 16 * 2 + 8 = 40, and an
    // out-of-range string is clamped to 1..6 first.
    return row * (std::clamp(string, 1, 6) - 1) + row / 2;
}

int EditFretCentreX(const EditNeck& neck, int fret)
{
    // An open string, fret 0 or below, is drawn 14 pixels left of the nut.
    if (fret <= 0)
        return kEditNutX - 14;
    const std::size_t f = static_cast<std::size_t>(std::min(fret, kEditFretLines));
    // The centre between the fret's two lines; frets past the last line are drawn at the last one.
    return (neck.FretX[f - 1] + neck.FretX[f]) / 2;
}

std::optional<GuitarPlace> GuitarPlaceOf(int note, std::uint8_t stringByte, int maxFret)
{
    // Items are written in C with the strings of another root: a note its string cannot reach
    // in C is shown where it can be played.
    const int own = GuitarStringNumber(stringByte);
    // The note keeps its own string only when that string reaches it within 0..maxFret.
    if (own != 0) {
        const int fret = note - GuitarStrings[static_cast<std::size_t>(own)];
        if (fret >= 0 && fret <= maxFret)
            return GuitarPlace{own, fret};
    }
    TNoteRec rec;
    // The note is clamped to 0..127 before it is stored in the signed byte.
    rec.Pitch.Note = static_cast<std::int8_t>(std::clamp(note, 0, 127));
    // Otherwise the string comes from SetGuitarString on a bare record of the note; it is used
    // only if one results and its fret also lies within 0..maxFret.
    SetGuitarString(rec, 0);
    const int string = GuitarStringNumber(rec.GuitarString);
    if (string == 0)
        return std::nullopt;
    const int fret = note - GuitarStrings[static_cast<std::size_t>(string)];
    if (fret < 0 || fret > maxFret)
        return std::nullopt;
    return GuitarPlace{string, fret};
}

std::optional<EditGuitarHit> EditGuitarAt(const EditNeck& neck, int x, int y)
{
    EditGuitarHit hit;
    // The row under y gives the string; with rows of 16, y = 50 reads 50 / 16 + 1 = string 4. A y
    // above the neck reads string 1.
    hit.String = std::clamp(std::max(0, y) / (neck.GuitarHeight / 6) + 1, 1, 6);
    // Right of the nut, the fret is the first fret line beyond x; past the last playable fret
    // nothing is hit.
    if (x >= kEditNutX) {
        hit.Fret = -1;
        for (int f = 1; f <= kEditPlayableFrets; ++f) {
            if (x < neck.FretX[static_cast<std::size_t>(f)]) {
                hit.Fret = f;
                break;
            }
        }
        if (hit.Fret < 0)
            return std::nullopt;
    }
    // The open string's pitch plus the fret gives the note.
    hit.Note = GuitarStrings[static_cast<std::size_t>(hit.String)] + hit.Fret;
    return hit;
}

// ---- The editor ---------------------------------------------------------------------------

ChordEditModel::ChordEditModel(const IKeyState& keys, NoteSpacing& spacing, TMidiOut* midiOut)
    : m_midiOut(midiOut), m_sheet(keys, spacing)
{
    // The sheet can cut the held note short; the editor then silences whatever it is sounding.
    m_sheet.SetNoteOffHandler([this](int) { SilenceHeld(); });
}

void ChordEditModel::Open(const Options& options, const std::vector<ItemNote>& notes,
                          const QString& name, const ItemTable& chordItems,
                          const std::array<QString, 6>& inversionNames)
{
    // Opening resets the held note, the MIDI keys held and the tool to add, so nothing carries
    // over from an earlier item.
    m_options = options;
    m_chordItems = &chordItems;
    m_inversionNames = inversionNames;
    m_held = TNoteRec{};
    m_heldSounded = -1;
    m_heldKeys.clear();
    m_addTool = true;
    Name = name.left(static_cast<int>(kItemNameCapacity));

    // The staff: every note on the treble staff, read there; chords in one column.
    m_sheet.SetClefMode(2);
    m_sheet.SetLastClef(2);
    m_sheet.SetTop(3 * m_sheet.LineSpacing() + 2);
    // Scales are drawn with free spacing, while chords keep fixed spacing, which also decides
    // whether a MIDI key stops the playback queue.
    m_sheet.SetFixedSpacing(options.Kind != ExerciseKind::Scales);
    m_sheet.SetInsertPosition(0);

    // A damaged item shows what the editor can hold: notes in its range, each once, twelve at
    // most.
    m_notes.clear();
    for (const ItemNote& note : notes) {
        // Notes are taken in order, and only the first of any repeated note number is kept.
        if (m_notes.size() >= static_cast<std::size_t>(kEditMaxNotes))
            break;
        if (!InRange(note.Note))
            continue;
        if (std::any_of(m_notes.begin(), m_notes.end(),
                        [&](const TNoteRec& n) { return n.Pitch.Note == note.Note; }))
            continue;
        // The stored spelling, code and string are kept as they were written.
        TNoteRec rec = NewRecord(TPitch{I8(note.Note), note.Shift});
        rec.AccidentalInput = note.Code;
        rec.GuitarString = note.String;
        m_notes.push_back(rec);
    }

    m_chordList.clear();
    if (options.InversionMode) {
        // Only items with three or more notes are listed as chords to invert.
        for (int item = 1; item <= static_cast<int>(kItemCount); ++item) {
            if (chordItems.NoteCount(item) < 3 ||
                std::find(kUnlistedChords.begin(), kUnlistedChords.end(), item) !=
                    kUnlistedChords.end())
                continue;
            m_chordList.push_back(item);
        }
        // The item's codes name its chord (zero-based) and inversion.
        m_chordEntry = 0;
        m_inversion = 0;
        if (notes.size() >= 2) {
            // Codes are zero-based and items one-based: code 2 names item 3. A chord missing from
            // the list leaves entry 0 and the root position.
            const int entry = EntryOfChord(notes[0].Code + 1);
            if (entry >= 0) {
                m_chordEntry = entry;
                // The inversion is taken unchecked here; Rebuild resets one outside the chord to
                // 0.
                m_inversion = notes[1].Code;
            }
        }
        // Rebuild replaces the notes loaded above with the chosen chord's and renames the item.
        Rebuild();
        // An inversion item keeps the name the user gave it; a new one is named after its
        // chord and inversion.
        if (!name.isEmpty())
            Name = name.left(static_cast<int>(kItemNameCapacity));
    }
}

std::vector<ItemNote> ChordEditModel::ItemNotes() const
{
    std::vector<ItemNote> out;
    for (const TNoteRec& rec : m_notes)
        out.push_back({static_cast<std::uint8_t>(rec.Pitch.Note), rec.Pitch.Shift,
                       rec.AccidentalInput, rec.GuitarString});
    return out;
}

void ChordEditModel::AssignStrings()
{
    // Every string is cleared and the whole chord is reassigned for the exercise kind, so strings
    // follow the chord after each change.
    for (TNoteRec& rec : m_notes)
        SetGuitarString(rec, 0);
    AssignGuitarStrings(m_notes, static_cast<int>(m_notes.size()), 0, m_options.Kind);
}

bool ChordEditModel::AddOrRemoveNote(TPitch pitch, bool remove, int position, int guitarString)
{
    if (!remove) {
        const bool present = std::any_of(m_notes.begin(), m_notes.end(), [&](const TNoteRec& n) {
            return n.Pitch.Note == pitch.Note;
        });
        // Adding fails on a note number already present, on a full editor, or on a note out of
        // range, and then nothing changes.
        if (present || NoteCount() >= kEditMaxNotes || !InRange(pitch.Note))
            return false;
        TNoteRec rec = NewRecord(pitch);
        if (guitarString >= 1 && guitarString <= kGuitarStringCount)
            rec.GuitarString = static_cast<std::uint8_t>(guitarString);
        // Without a position, the note goes before the first higher note: 62 added to 60, 64, 67
        // lands second.
        if (position < 1) {
            const auto at = std::find_if(m_notes.begin(), m_notes.end(), [&](const TNoteRec& n) {
                return n.Pitch.Note > pitch.Note;
            });
            m_notes.insert(at, rec);
        } else {
            // A 1-based position is clamped to the end, and the sheet's insert gap is closed once
            // the note is in.
            const std::size_t at = std::min(static_cast<std::size_t>(position - 1), m_notes.size());
            m_notes.insert(m_notes.begin() + static_cast<std::ptrdiff_t>(at), rec);
            m_sheet.SetInsertPosition(0);
        }
        AssignStrings();
        return true;
    }

    std::size_t at = m_notes.size();
    // Removal takes a 1-based position as given; otherwise it removes the last note with that
    // number. A miss, or a position past the end, returns false.
    if (position >= 1) {
        at = static_cast<std::size_t>(position - 1);
    } else {
        for (std::size_t i = m_notes.size(); i-- > 0;) {
            if (m_notes[i].Pitch.Note == pitch.Note) {
                at = i;
                break;
            }
        }
    }
    if (at >= m_notes.size())
        return false;
    m_notes.erase(m_notes.begin() + static_cast<std::ptrdiff_t>(at));
    // With a string free again the chord moves back up the neck, from its top note down, as
    // long as no note would cross the one above it.
    if (NoteCount() <= kGuitarStringCount) {
        for (std::size_t i = m_notes.size(); i-- > 0;) {
            TNoteRec& rec = m_notes[i];
            const int string = GuitarStringNumber(rec.GuitarString);
            if (string <= 1)
                continue;
            // The fret the note would need one string lower in number; the note moves only if that
            // fret can be played.
            const int fret = rec.Pitch.Note - GuitarStrings[static_cast<std::size_t>(string - 1)];
            if (fret < 0 || fret > kGuitarMaxFret)
                continue;
            // The loop runs from the top note down, so the note above has already moved before
            // this check.
            if (i + 1 < m_notes.size() &&
                GuitarStringNumber(m_notes[i + 1].GuitarString) >= string - 1)
                continue;
            rec.GuitarString = static_cast<std::uint8_t>(rec.GuitarString - 1);
        }
    }
    return true;
}

// Sounded pitch equals written pitch except in the guitar view with an output whose voices
// transpose the guitar, where written 64 sounds 52.
int ChordEditModel::Sounded(int written) const
{
    // The guitar is written an octave above its sound.
    const bool lower = Guitar() && m_midiOut != nullptr && !m_midiOut->Voices().guitarNotTransposed;
    return written - (lower ? 12 : 0);
}

void ChordEditModel::SoundHeld(TPitch pitch)
{
    // Only one held note sounds at a time, and the pitch is recorded even without an output.
    SilenceHeld();
    m_held.Pitch = pitch;
    if (m_midiOut == nullptr)
        return;
    SoundRecord sound = Guitar() ? m_midiOut->Voices().guitar : m_midiOut->Voices().piano;
    // The sounded key is kept so SilenceHeld can stop exactly that key.
    m_heldSounded = std::clamp(Sounded(pitch.Note), 0, 127);
    sound.note = static_cast<std::uint16_t>(m_heldSounded);
    m_midiOut->NoteOn(sound);
}

void ChordEditModel::SilenceHeld()
{
    // -1 means nothing is sounding, so a second call sends nothing.
    if (m_heldSounded >= 0 && m_midiOut != nullptr)
        m_midiOut->NoteOff(static_cast<std::uint8_t>(m_heldSounded));
    m_heldSounded = -1;
}

EditEffect ChordEditModel::MidiInMessage(std::uint32_t message)
{
    // Status is the low byte without its channel, the note is byte 2 and the velocity byte 3; a
    // note-on with velocity 0 counts as a note-off, as in MIDI.
    const std::uint32_t status = message & 0xF0;
    const int note = static_cast<int>((message >> 8) & 0x7F);
    const int velocity = static_cast<int>((message >> 16) & 0x7F);
    EditEffect effect;
    const auto held = std::find_if(m_heldKeys.begin(), m_heldKeys.end(),
                                   [note](const auto& key) { return key.first == note; });
    if (status == 0x90 && velocity > 0) {
        // Keys outside the editor's range are neither sounded nor entered.
        if (!InRange(note) || held != m_heldKeys.end())
            return effect;
        if (m_midiOut != nullptr) {
            // The first key of a press stops the playback queue, but only with fixed spacing.
            if (m_heldKeys.empty() && m_sheet.FixedSpacing())
                m_midiOut->StopQueue();
            SoundRecord sound = Guitar() ? m_midiOut->Voices().guitar : m_midiOut->Voices().piano;
            const int sounded = std::clamp(Sounded(note), 0, 127);
            sound.note = static_cast<std::uint16_t>(sounded);
            m_midiOut->NoteOn(sound);
            // Each key remembers what it sounded, so its note-off silences that same pitch.
            m_heldKeys.emplace_back(note, sounded);
        } else {
            m_heldKeys.emplace_back(note, -1);
        }
        const TPitch pitch{I8(note), I8(m_sheet.KeySpelling(note))};
        // A repaint is asked for only when the note was really added.
        effect.Repaint = AddOrRemoveNote(pitch, false, 0);
        return effect;
    }
    if (status == 0x80 || (status == 0x90 && velocity == 0)) {
        if (held == m_heldKeys.end())
            return effect;
        // A key pressed without an output stored -1 and sends no note-off.
        if (m_midiOut != nullptr && held->second >= 0)
            m_midiOut->NoteOff(static_cast<std::uint8_t>(held->second));
        m_heldKeys.erase(held);
    }
    return effect;
}

// ---- Staff --------------------------------------------------------------------------------

void ChordEditModel::SetStaffSize(int width, int height)
{
    m_sheet.SetControlSize(width, height);
}

StaffDisplayList ChordEditModel::DrawStaff()
{
    // The notes themselves first: their heads are where the delete tool finds them.
    StaffDisplayList list = m_sheet.Draw(m_notes, NoteCount());
    // Pitch 0 marks that nothing is held; the preview is drawn only during a staff drag.
    if (m_held.Pitch.Note == 0 || !m_staffHold)
        return list;
    std::vector<TNoteRec> shown = m_notes;
    TNoteRec held = NewRecord(m_held.Pitch);
    const int position = m_sheet.InsertPosition();
    // The preview note is placed where StaffMouseUp will add it: at the insert position, or sorted
    // by pitch.
    if (position >= 1) {
        const std::size_t at = std::min(static_cast<std::size_t>(position - 1), shown.size());
        shown.insert(shown.begin() + static_cast<std::ptrdiff_t>(at), held);
    } else {
        const auto at = std::find_if(shown.begin(), shown.end(), [&](const TNoteRec& n) {
            return n.Pitch.Note > held.Pitch.Note;
        });
        shown.insert(at, held);
    }
    // Drawn on a copy: the insert gap would move the entered notes' heads.
    TSheet preview = m_sheet;
    preview.SetInsertPosition(0);
    return preview.Draw(shown, static_cast<int>(shown.size()));
}

EditEffect ChordEditModel::StaffMouseDown(bool leftButton, int x, int y)
{
    EditEffect effect;
    // The right button switches between add and delete, but only while no note is held.
    if (!leftButton) {
        if (m_held.Pitch.Note == 0) {
            m_addTool = !m_addTool;
            effect.ToolChanged = true;
        }
        return effect;
    }
    // Inversion items are built from the chord choice and cannot be edited on the staff.
    if (InversionMode())
        return effect;
    if (!m_addTool) {
        // Delete uses the positions set by the last DrawStaff and removes the first note within
        // reach.
        for (std::size_t i = 0; i < m_notes.size(); ++i) {
            const TNoteRec& n = m_notes[i];
            if (std::abs(n.X - x) <= kDeleteReachX && std::abs(n.Y - y) <= kDeleteReachY) {
                effect.Repaint = AddOrRemoveNote(n.Pitch, true, static_cast<int>(i) + 1);
                break;
            }
        }
        return effect;
    }
    TPitch pitch = m_sheet.NoteAtPoint(x, y, true, NoteCount(), m_notes);
    if (pitch.Note < kStaffLowest)
        pitch.Note = kStaffLowest;
    // The staff hold starts here and lasts until StaffMouseUp; moves and the preview depend on it.
    m_held = NewRecord(pitch);
    m_staffHold = true;
    SoundHeld(pitch);
    effect.HideCursor = true;
    effect.Repaint = true;
    return effect;
}

EditEffect ChordEditModel::StaffMouseMove(bool leftHeld, int x, int y)
{
    EditEffect effect;
    if (!leftHeld || !m_staffHold || m_held.Pitch.Note == 0)
        return effect;
    // A drag captured below the box reads the box's lowest line.
    y = std::clamp(y, 0, m_sheet.ControlHeight());
    TNoteRec moved = m_held;
    // The move is tried on a copy, so a move the sheet rejects leaves the held note unchanged.
    if (m_sheet.MoveNote(x, y, 0, moved)) {
        if (moved.Pitch.Note < kStaffLowest)
            moved.Pitch.Note = kStaffLowest;
        m_held = moved;
        SoundHeld(moved.Pitch);
        effect.Repaint = true;
    }
    return effect;
}

EditEffect ChordEditModel::StaffMouseUp(bool leftButton)
{
    EditEffect effect;
    if (!leftButton || !m_staffHold || m_held.Pitch.Note == 0)
        return effect;
    // The outcome is ignored, and the repaint is requested anyway so the preview disappears even
    // when a duplicate was refused.
    AddOrRemoveNote(m_held.Pitch, false, m_sheet.InsertPosition());
    m_sheet.SetInsertPosition(0);
    SilenceHeld();
    m_held = TNoteRec{};
    m_staffHold = false;
    effect.ShowCursor = true;
    effect.Repaint = true;
    return effect;
}

// ---- Piano and guitar ---------------------------------------------------------------------

EditEffect ChordEditModel::HoldInstrumentNote(int note, int string, bool drag)
{
    EditEffect effect;
    if (InversionMode())
        return effect;
    // A drag continues only an instrument hold that has already started, never a staff hold.
    if (drag && (m_held.Pitch.Note == 0 || m_staffHold))
        return effect;
    // Moving within the same key or fret does not strike the note again.
    if (drag && m_held.Pitch.Note == note && m_held.GuitarString == string)
        return effect;
    m_held = NewRecord(TPitch{I8(note), I8(m_sheet.KeySpelling(note))});
    // The string is 0 for the piano, and a guitar hit keeps its string for the add on release.
    m_held.GuitarString = static_cast<std::uint8_t>(string);
    m_staffHold = false;
    SoundHeld(m_held.Pitch);
    effect.Repaint = true;
    return effect;
}

EditEffect ChordEditModel::PianoMouseDown(int x, int y)
{
    if (const std::optional<int> note = EditPianoNoteAt(x, y))
        return HoldInstrumentNote(*note, 0, false);
    return {};
}

EditEffect ChordEditModel::PianoMouseMove(int x, int y)
{
    if (const std::optional<int> note = EditPianoNoteAt(x, y))
        return HoldInstrumentNote(*note, 0, true);
    return {};
}

EditEffect ChordEditModel::GuitarMouseDown(const EditNeck& neck, int x, int y)
{
    if (const std::optional<EditGuitarHit> hit = EditGuitarAt(neck, x, y))
        return HoldInstrumentNote(hit->Note, hit->String, false);
    return {};
}

EditEffect ChordEditModel::GuitarMouseMove(const EditNeck& neck, int x, int y)
{
    if (const std::optional<EditGuitarHit> hit = EditGuitarAt(neck, x, y))
        return HoldInstrumentNote(hit->Note, hit->String, true);
    return {};
}

EditEffect ChordEditModel::InstrumentMouseUp(bool rightButton)
{
    EditEffect effect;
    if (m_held.Pitch.Note == 0 || m_staffHold)
        return effect;
    // The right button removes the held note and the left adds it. A staff hold is ended only by
    // StaffMouseUp.
    if (rightButton)
        AddOrRemoveNote(m_held.Pitch, true, 0);
    else
        AddOrRemoveNote(m_held.Pitch, false, 0, m_held.GuitarString);
    SilenceHeld();
    m_held = TNoteRec{};
    effect.Repaint = true;
    return effect;
}

void ChordEditModel::Play()
{
    if (m_midiOut == nullptr)
        return;
    // Anything still queued is stopped before the chord is queued and started.
    m_midiOut->StopQueue();
    m_midiOut->PlayNotes(m_notes, static_cast<std::uint8_t>(NoteCount()), m_options.PlayMode,
                         Guitar());
    m_midiOut->StartQueue();
}

// ---- Inversion mode -----------------------------------------------------------------------

int ChordEditModel::EntryOfChord(int item) const
{
    const auto it = std::find(m_chordList.begin(), m_chordList.end(), item);
    // The chord's index in the list, or -1 when the item is not listed.
    return it != m_chordList.end() ? static_cast<int>(it - m_chordList.begin()) : -1;
}

std::vector<QString> ChordEditModel::InversionNames() const
{
    if (m_chordItems == nullptr || m_chordList.empty())
        return {};
    const int count = m_chordItems->NoteCount(m_chordList[static_cast<std::size_t>(m_chordEntry)]);
    // One name per possible inversion, at most six: a triad gets three.
    const int shown = std::min(6, count);
    return {m_inversionNames.begin(), m_inversionNames.begin() + shown};
}

void ChordEditModel::ChooseChord(int entry)
{
    if (entry < 0 || entry >= static_cast<int>(m_chordList.size()))
        return;
    m_chordEntry = entry;
    Rebuild();
}

void ChordEditModel::ChooseInversion(int inversion)
{
    m_inversion = inversion;
    Rebuild();
}

void ChordEditModel::Rebuild()
{
    m_notes.clear();
    if (m_chordItems == nullptr || m_chordList.empty()) {
        m_chordEntry = 0;
        m_inversion = 0;
        return;
    }
    // The entry is clamped into the list before it is read.
    m_chordEntry = std::clamp(m_chordEntry, 0, static_cast<int>(m_chordList.size()) - 1);
    const int item = m_chordList[static_cast<std::size_t>(m_chordEntry)];
    const std::vector<ItemNote> chord = m_chordItems->Notes(item);
    const int count = static_cast<int>(chord.size());
    // An inversion the chord cannot have falls back to root position.
    if (m_inversion < 0 || m_inversion >= std::min(count, 6))
        m_inversion = 0;
    // The chord's notes from the inversion's on, then those below it an octave higher.
    for (int k = 0; k < count; ++k) {
        // For 60, 64, 67 in inversion 1 this gives 64, 67 and then 60 + 12 = 72.
        const int from = (m_inversion + k) % count;
        const ItemNote& source = chord[static_cast<std::size_t>(from)];
        const int note = source.Note + (from < m_inversion ? 12 : 0);
        m_notes.push_back(NewRecord(TPitch{I8(note), source.Shift}));
    }
    // The inversions table names its chord (zero-based) and inversion in the first two codes.
    m_notes[0].AccidentalInput = static_cast<std::uint8_t>(item - 1);
    if (m_notes.size() > 1)
        m_notes[1].AccidentalInput = static_cast<std::uint8_t>(m_inversion);
    AssignStrings();
    // Written as the built-in inversions are, "Major (root)": the inversion in lower case
    // after the chord's name.
    QString inversion = m_inversionNames[static_cast<std::size_t>(m_inversion)];
    if (!inversion.isEmpty())
        inversion[0] = inversion[0].toLower();
    // The built name is cut to the item name's capacity, like a loaded name.
    Name = (m_chordItems->Name(item) + QStringLiteral(" (") + inversion + QStringLiteral(")"))
               .left(static_cast<int>(kItemNameCapacity));
}

} // namespace pv
