// The MIDI output.
#include "music/sequencer/MidiOut.h"

#include "music/base/DeviceSelection.h"
#include "music/notation/NotationTables.h"
#include "music/sequencer/MidiMessage.h"
#include "music/strings/Format.h"

#include <algorithm>

namespace pv {

namespace {

// A chord sounds for a half note.
constexpr std::uint32_t kHarmonicTicks = 2 * kQuarterTicks;
// kStepTicks is how long each note of a broken chord sounds.
constexpr std::uint32_t kStepTicks = 500;
// kGapTicks is the silence after each separately played note.
constexpr std::uint32_t kGapTicks = 50;
// kMinVoiceVelocity is the lowest base velocity a voice may have, however low its setting.
constexpr int kMinVoiceVelocity = 15;
// kErrorTextLength is the most characters of a device's error detail shown to the user.
constexpr int kErrorTextLength = 200;

} // namespace

TMidiOut::TMidiOut(IMidiOutDevices& devices, ISequencer& sequencer, IPrompts& prompts,
                   const UIStringTable& strings)
    : m_devices(devices), m_sequencer(sequencer), m_prompts(prompts), m_strings(strings)
{
    // The device list is filled at once, so ChangeDevice can be called right after construction.
    // No device is opened here.
    ListDevices();
}

TMidiOut::~TMidiOut()
{
    // CloseDevice sends all notes off while the device is still open and detaches the sequencer.
    CloseDevice();
}

void TMidiOut::ListDevices()
{
    m_devicesList.clear();
    const Result<std::vector<MidiOutPortInfo>, MidiOutError> listed = m_devices.ListOutputs();
    if (listed) {
        for (const MidiOutPortInfo& port : listed.Value()) {
            // At most kMaxDevices ports are kept, and the rest are dropped. This matches the index
            // check in ChangeDevice.
            if (static_cast<int>(m_devicesList.size()) >= kMaxDevices)
                break;
            m_devicesList.push_back({port.id, port.name, false});
        }
    } else {
        m_prompts.ShowMessage(QStringLiteral("Error listing MIDI-out devices"));
    }
    // Also after a failed listing: the list is never empty, so every caller may open entry 1.
    if (m_devicesList.empty())
        m_devicesList.push_back({0, m_strings.StrNoDevice, true});
}

void TMidiOut::CloseDevice()
{
    if (m_sink != nullptr) {
        // An external synthesizer keeps sounding what it was told to: without this, a note held
        // when the user switches devices hangs on the old one.
        if (m_open)
            AllNotesOff();
        // The order matters. Notes off go out while the sink is attached, then the sequencer is
        // detached before the device closes, so it never sends to a closed output.
        m_sequencer.SetOutput(nullptr);
        m_devices.CloseOutput();
        m_sink = nullptr;
    }
    // These are reset even when nothing was open, so the object is always left closed with no
    // sounding notes.
    m_open = false;
    for (auto& channels : m_soundingChannels)
        channels.clear();
}

bool TMidiOut::ChangeDevice(std::uint16_t index)
{
    // Closing comes first, so a failed change leaves no device open.
    CloseDevice();
    // index counts from 1. Zero or an index past the list gives false.
    if (index < 1 || index > kMaxDevices || index > m_devicesList.size())
        return false;
    const MidiOutDeviceEntry& entry = m_devicesList[index - 1U];
    // The placeholder opens nothing but counts as a success, and m_open stays false.
    if (entry.placeholder)
        return true;
    m_deviceId = entry.deviceId;
    // By name: the position listed earlier may belong to another port by now.
    Result<IMidiSink*, MidiOutError> opened = m_devices.OpenOutput(entry.name);
    if (!opened || opened.Value() == nullptr) {
        // An Unexpected error gets a fixed text, and another failure with a detail gets the
        // formatted message. A failure without detail, or a null sink, fails silently.
        if (!opened && opened.Code() == MidiOutError::Unexpected) {
            TellOnce(QStringLiteral("ChangeDevice exception: Error opening MIDI out"));
        } else if (!opened && !opened.Detail().isEmpty()) {
            // The device name is quoted, and the reason is cut to kErrorTextLength characters.
            const QString device = QStringLiteral("\"") + entry.name + QStringLiteral("\".\r\n");
            const QString reason =
                QStringLiteral("\r\r\n") + opened.Detail().left(kErrorTextLength);
            TellOnce(Format(m_strings.StrMidiOutOpenError, {device, reason}));
        }
        return false;
    }
    m_sink = opened.Value();
    m_open = true;
    m_sequencer.SetOutput(m_sink);
    // Open but unheard: playback goes on in silence, and the user learns why. The message
    // only informs, so it never holds up what the program does next.
    const QString problem = m_devices.SoundProblem();
    // A filter, when set, decides whether to tell the user. Otherwise any non-empty problem is
    // told. m_told lets each problem text appear only once.
    const bool tell = m_soundFilter ? m_soundFilter(entry.name, problem) : !problem.isEmpty();
    if (tell && !problem.isEmpty() && m_told.insert(problem).second)
        m_prompts.ShowNotice(problem);
    return true;
}

void TMidiOut::TellOnce(const QString& text)
{
    // m_told is shared with ChangeDevice's notices, so a text is shown at most once for the life
    // of this object.
    if (m_told.insert(text).second)
        m_prompts.ShowMessage(text);
}

bool TMidiOut::SelectByName(QString& name)
{
    // The callback opens the 1-based entry the name matched.
    return SelectDeviceByName(m_devicesList, name, kDeviceNameCapacity,
                              [this](std::uint16_t entry) { return ChangeDevice(entry); });
}

void TMidiOut::SetVolume(int volume)
{
    if (!m_open)
        return;
    const auto v = static_cast<std::uint32_t>(std::clamp(volume, 0, 255));
    // The multiplier puts v into bits 8–15 and 24–31. For example, 200 (0xC8) becomes 0xC800C800,
    // the same level in both words.
    m_devices.SetOutputVolume(v * 0x01000100U);
}

bool TMidiOut::GetVolume(std::uint8_t& volume) const
{
    if (!m_open)
        return false;
    const std::optional<std::uint32_t> stereo = m_devices.OutputVolume();
    if (!stereo)
        return false;
    // GetVolume reads bits 8–15 back: 0xC800C800 gives 0xC8, which is 200.
    volume = static_cast<std::uint8_t>((*stereo >> 8) & 0xFFU);
    return true;
}

void TMidiOut::SetChannel(std::uint8_t channel)
{
    m_channel = MaskChannel(channel);
}

void TMidiOut::Send(std::uint32_t packed)
{
    // Immediate messages that fail are not reported one by one, as before: only the
    // controller reset tells the user.
    if (m_open && m_sink != nullptr)
        static_cast<void>(m_sink->Send(packed));
}

void TMidiOut::NoteOn(const SoundRecord& sound)
{
    if (!m_open)
        return;
    // The sound's channel becomes the current channel. It is pushed on this key's stack, so
    // NoteOff releases the note on the channel it started on.
    m_channel = MaskChannel(sound.channel);
    const std::uint8_t note = ClampDataByte(sound.note);
    m_soundingChannels[note].push_back(m_channel);
    Send(NoteOnMessage(m_channel, note, sound.velocity));
}

void TMidiOut::NoteOff(std::uint8_t note)
{
    if (!m_open)
        return;
    const std::uint8_t key = ClampDataByte(note);
    std::uint8_t channel = m_channel;
    // The last channel pushed for this key is released first. With none recorded, the note goes to
    // the current channel.
    if (auto& channels = m_soundingChannels[key]; !channels.empty()) {
        channel = channels.back();
        channels.pop_back();
    }
    Send(NoteOffMessage(channel, key));
}

void TMidiOut::ProgramChange(std::uint8_t program, std::uint8_t channel)
{
    if (!m_open)
        return;
    Send(ProgramChangeMessage(channel, program));
}

void TMidiOut::AllNotesOff()
{
    if (!m_open)
        return;
    // All-notes-off is sent to all 16 channels, since a note may sound on any of them. The per-key
    // stacks are then cleared.
    for (int channel = 0; channel < 16; ++channel)
        Send(ControlChangeMessage(channel, kControllerAllNotesOff, 0));
    for (auto& channels : m_soundingChannels)
        channels.clear();
}

void TMidiOut::ResetControllers()
{
    if (!m_open || m_sink == nullptr)
        return;
    for (int channel = 0; channel < 16; ++channel) {
        const Status<MidiOutError> sent =
            m_sink->Send(ControlChangeMessage(channel, kControllerResetAll, 0));
        // Unlike Send, each result is checked. The first failure shows its cut detail and skips
        // the remaining channels.
        if (!sent) {
            m_prompts.ShowMessage(sent.Detail().left(kErrorTextLength));
            return;
        }
    }
}

void TMidiOut::PlayNotes(std::span<const TNoteRec> notes, std::uint8_t count, TPlayMode mode,
                         bool guitar)
{
    // count cannot read past the span: count 10 over 4 notes plays 4.
    const std::size_t n = std::min<std::size_t>(count, notes.size());
    // A first note of 0 means there is nothing to play.
    if (!m_open || notes.empty() || notes[0].Pitch.Note == 0)
        return;
    const MidiVoiceSettings voices =
        m_voices != nullptr ? m_voices->MidiVoices() : MidiVoiceSettings{};
    const SoundRecord& voice = guitar ? voices.guitar : voices.piano;
    // The guitar sounds an octave lower unless the settings say it is not transposed.
    const int transposition = guitar && !voices.guitarNotTransposed ? -12 : 0;
    const std::uint8_t channel = MaskChannel(voice.channel);
    m_channel = channel;
    const int base = std::clamp<int>(voice.velocity, kMinVoiceVelocity, 127);

    constexpr auto queue = SequencerQueue::Music;
    // A note that falls outside the MIDI range after transposition is left out; its waits
    // stay, so the notes around it keep their time.
    auto sounding = [&](std::size_t i) {
        const int note = notes[i].Pitch.Note + transposition;
        return note >= 0 && note <= 127 ? note : -1;
    };
    auto on = [&](std::size_t i) {
        const int note = sounding(i);
        if (note < 0)
            return;
        // The level is capped at 2, and each step below 2 takes 6 off the velocity. With a base of
        // 100, level 0 gives 88, level 1 gives 94, and level 2 or more gives 100.
        const int level = std::min<int>(notes[i].VelocityLevel, 2);
        m_sequencer.QueueMidi(queue, NoteOnMessage(channel, note, base - (2 - level) * 6));
    };
    auto off = [&](std::size_t i) {
        const int note = sounding(i);
        if (note >= 0)
            m_sequencer.QueueMidi(queue, NoteOffMessage(channel, note));
    };
    auto wait = [&](std::uint32_t ticks) { m_sequencer.QueueWait(queue, ticks); };

    switch (mode) {
    case TPlayMode::Harmonic:
        for (std::size_t i = 0; i < n; ++i)
            on(i);
        // In harmonic mode all notes start together, sound for a half note, then stop together.
        wait(kHarmonicTicks);
        for (std::size_t i = 0; i < n; ++i)
            off(i);
        break;
    case TPlayMode::Ascending:
    case TPlayMode::Descending:
        for (std::size_t k = 0; k < n; ++k) {
            // Descending mode walks the index backwards: with n = 3 it plays notes 2, 1, 0.
            const std::size_t i = mode == TPlayMode::Ascending ? k : n - 1 - k;
            on(i);
            wait(kStepTicks);
            off(i);
            wait(kGapTicks);
        }
        break;
    case TPlayMode::Silent:
        break;
    case TPlayMode::Melodic:
        for (std::size_t i = 0; i < n; ++i) {
            on(i);
            // A code outside 1..6 plays as the notation tables say (0 whole, others quarter).
            const std::uint32_t ticks = DurationTicksOf(notes[i].Duration);
            // The gap is taken out of the duration, so the note plus its gap fill the written
            // length: 480 ticks give 430 of sound and 50 of gap. A duration of 50 or less gives no
            // sound time, but the gap is still queued.
            wait(ticks > kGapTicks ? ticks - kGapTicks : 0);
            off(i);
            wait(kGapTicks);
        }
        break;
    case TPlayMode::AscendingHeld:
    case TPlayMode::DescendingHeld:
        for (std::size_t k = 0; k < n; ++k) {
            // In held modes each note starts kStepTicks after the one before and keeps sounding.
            // After one more step, all notes stop in index order.
            on(mode == TPlayMode::AscendingHeld ? k : n - 1 - k);
            wait(kStepTicks);
        }
        wait(kStepTicks);
        for (std::size_t i = 0; i < n; ++i)
            off(i);
        break;
    default:
        break;
    }
}

void TMidiOut::QueueClick(std::uint16_t length, std::uint8_t accent, bool silent,
                          const SoundRecord& sound, std::uint16_t codeAfter,
                          std::uint16_t codeBefore)
{
    if (!m_open)
        return;
    if (codeBefore > 0)
        QueueNotify(static_cast<std::uint16_t>(codeBefore + 100U));
    constexpr auto queue = SequencerQueue::Click;
    if (silent) {
        // A silent click still queues its length, so the beats after it keep their time.
        m_sequencer.QueueWait(queue, length);
    } else {
        // Each accent step takes 10 off the velocity, floored at 0: velocity 100 with accent 2
        // gives 80.
        const int velocity = std::max(0, static_cast<int>(sound.velocity) - 10 * accent);
        // The click uses the sound's own channel. It leaves m_channel and the sounding stacks
        // untouched.
        m_sequencer.QueueMidi(queue, NoteOnMessage(sound.channel, sound.note, velocity));
        m_sequencer.QueueWait(queue, length);
        m_sequencer.QueueMidi(queue, NoteOffMessage(sound.channel, sound.note));
    }
    QueueNotify(codeAfter);
}

void TMidiOut::QueueNotify(std::uint16_t code)
{
    // Code 0 means no notice. Without targets, nothing can receive one.
    if (!m_open || code == 0 || m_targets == nullptr)
        return;
    // The route gives the queue, the receiver and the code, based on whether the settings dialog
    // is listening and the current exercise kind. A notice with no route or no receiver is
    // dropped.
    const std::optional<NotifyRoute> route = RouteNotifyCode(
        code, m_targets->SettingsDialogListening(), m_targets->CurrentExerciseKind());
    if (!route)
        return;
    QObject* receiver = m_targets->Receiver(route->receiver, route->exerciseKind);
    if (receiver == nullptr)
        return;
    m_sequencer.QueueNotify(route->queue, receiver, route->code);
}

void TMidiOut::QueueProgramChange(std::uint8_t program, std::uint8_t channel)
{
    if (!m_open)
        return;
    m_sequencer.QueueMidi(SequencerQueue::Music, ProgramChangeMessage(channel, program));
}

void TMidiOut::QueueMessage(SequencerQueue queue, std::uint32_t packed)
{
    if (!m_open)
        return;
    m_sequencer.QueueMidi(queue, packed);
}

void TMidiOut::QueueWait(SequencerQueue queue, std::uint32_t ticks)
{
    if (!m_open)
        return;
    m_sequencer.QueueWait(queue, ticks);
}

MidiVoiceSettings TMidiOut::Voices() const
{
    return m_voices != nullptr ? m_voices->MidiVoices() : MidiVoiceSettings{};
}

void TMidiOut::StartQueue()
{
    // Starting is not tied to an open device, unlike the queueing methods.
    m_sequencer.Start();
}

void TMidiOut::StopQueue()
{
    m_sequencer.Stop();
    // The sequencer is stopped first, so nothing queued can start a note after the all-notes-off.
    AllNotesOff();
}

} // namespace pv
