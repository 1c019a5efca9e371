// Pictures of the exercise kinds.
#include "shell/startmenu/ui/KindPicture.h"

#include "music/ui/MusicFont.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace pv {

namespace {

// These are the code points of the music symbols drawn with the music font.
constexpr char32_t kTrebleClef = 0x1D11E;
constexpr char32_t kWholeNote = 0x1D15D;
constexpr char32_t kBlackHead = 0x1D158;

// The kinds are grouped by the colour of their tile.
enum class Family
{
    Harmony,
    Intervals,
    Rhythm,
    Melody,
};

// Every kind not listed here, the chord kinds among them, falls into Harmony.
Family FamilyOf(ExerciseKind kind)
{
    switch (kind) {
    case ExerciseKind::IntervalIdentification:
    case ExerciseKind::IntervalComparison:
        return Family::Intervals;
    case ExerciseKind::RhythmImitation:
    case ExerciseKind::RhythmReading:
    case ExerciseKind::RhythmErrorDetection:
        return Family::Rhythm;
    case ExerciseKind::Scales:
    case ExerciseKind::MelodyDictation:
        return Family::Melody;
    default:
        return Family::Harmony;
    }
}

// Harmony gets the colour after the switch, which also serves any value outside the enum.
QColor FamilyColour(Family family)
{
    switch (family) {
    case Family::Intervals:
        return QColor(0x1F, 0x8A, 0x70);
    case Family::Rhythm:
        return QColor(0xD3, 0x6B, 0x12);
    case Family::Melody:
        return QColor(0x7B, 0x4B, 0xB0);
    case Family::Harmony:
        break;
    }
    return QColor(0x24, 0x5E, 0xB8);
}

QFont MusicFont(double pixelSize)
{
    // The pixel size is rounded to a whole number, because the music font takes an int.
    return MusicSymbolFont(static_cast<int>(std::lround(pixelSize)));
}

/// Draws on a treble staff whose lines are `space` apart: positions count half spaces up from
/// the bottom line (E4 = 0, G4 = 2, C5 = 5, F5 = 8).
class Staff
{
public:
    Staff(QPainter& painter, double left, double right, double bottomY, double space, QColor ink)
        : m_p(painter), m_left(left), m_right(right), m_bottom(bottomY), m_space(space), m_ink(ink)
    {
    }

    // Y grows downward, so a higher position gives a smaller y. For example, with the bottom line
    // at 50 and a space of 6, position 2 is at y 44 and position 8 (the top line) is at y 26.
    double Y(int position) const { return m_bottom - position * m_space / 2.0; }
    double Space() const { return m_space; }
    double Left() const { return m_left; }
    double Right() const { return m_right; }

    void Lines(int count = 5) const
    {
        // Staff lines are drawn lighter than the ink, and never thinner than one pixel.
        m_p.setPen(QPen(m_ink.lighter(180), std::max(1.0, m_space / 7.0)));
        // A single line is drawn at position 4, the middle line, where the rhythm notes sit. Five
        // lines are drawn at positions 0, 2, 4, 6 and 8.
        const int first = count == 1 ? 2 : 0;
        for (int i = 0; i < count; ++i)
            m_p.drawLine(QPointF(m_left, Y(2 * (first + i))), QPointF(m_right, Y(2 * (first + i))));
    }

    /// The glyph with its ink centred on (x, y), scaled to the staff (one em is four spaces).
    QRectF Glyph(char32_t code, double x, double y, double scale = 1.0) const
    {
        // The path is built at the origin, then moved so that the centre of its actual ink, not of
        // the font's box, lands on (x, y).
        QPainterPath path;
        path.addText(0, 0, MusicFont(4.0 * m_space * scale), QString::fromUcs4(&code, 1));
        const QRectF ink = path.boundingRect();
        const QPointF shift(x - ink.center().x(), y - ink.center().y());
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(m_ink);
        m_p.drawPath(path.translated(shift));
        return ink.translated(shift);
    }

    void Clef(double x) const
    {
        // The clef's curl sits round the G line; its ink reaches a space and a half below the
        // staff and a space and a half above.
        QPainterPath path;
        const QFont font = MusicFont(4.0 * m_space);
        path.addText(0, 0, font, QString::fromUcs4(&kTrebleClef, 1));
        const QRectF ink = path.boundingRect();
        // Seven spaces are the staff's four plus the overhang below and above, so the clef is
        // scaled to that whatever the font's own proportions are.
        const double scale = (7.0 * m_space) / ink.height();
        QTransform t;
        // QTransform applies these steps in reverse order. Each point is first shifted so the
        // ink's left edge and vertical centre are at the origin, then scaled, then moved to x and
        // the staff's middle.
        t.translate(x, (Y(8) + Y(0)) / 2.0);
        t.scale(scale, scale);
        t.translate(-ink.left(), -ink.center().y());
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(m_ink);
        m_p.drawPath(t.map(path));
    }

    /// A notehead (whole or black) with ledger lines as needed; returns its ink.
    QRectF Head(double x, int position, bool whole) const
    {
        // Whole heads are wider, and so are their ledger lines, which reach 0.8 of the head's
        // width on each side.
        const double width = m_space * (whole ? 1.9 : 1.45);
        m_p.setPen(QPen(m_ink, std::max(1.0, m_space / 7.0)));
        // Ledger lines go at every even position from -2 down to the head, and from 10 up to it.
        // For example, position -3 gets one at -2, position -4 gets two, and position 11 gets one
        // at 10.
        for (int ledger = -2; ledger >= position; ledger -= 2)
            m_p.drawLine(QPointF(x - width * 0.8, Y(ledger)), QPointF(x + width * 0.8, Y(ledger)));
        for (int ledger = 10; ledger <= position; ledger += 2)
            m_p.drawLine(QPointF(x - width * 0.8, Y(ledger)), QPointF(x + width * 0.8, Y(ledger)));
        return Glyph(whole ? kWholeNote : kBlackHead, x, Y(position), whole ? 1.0 : 1.0);
    }

    /// A stemmed note, the stem up below the middle line (or when asked); returns the x and y
    /// of the stem's end.
    QPointF Note(double x, int position, double stemSpaces = 3.3, bool forceUp = false) const
    {
        const QRectF head = Head(x, position, false);
        // Stems point up for positions below 4 (the middle line) unless forceUp is set.
        const bool up = forceUp || position < 4;
        // An up stem hangs on the head's right edge and a down stem on its left, each pulled in by
        // a small fraction of a space so it meets the ink.
        const double stemX = up ? head.right() - m_space * 0.06 : head.left() + m_space * 0.06;
        const double fromY =
            up ? head.center().y() - m_space * 0.15 : head.center().y() + m_space * 0.15;
        const double toY = up ? fromY - stemSpaces * m_space : fromY + stemSpaces * m_space;
        m_p.setPen(QPen(m_ink, std::max(1.0, m_space / 6.0)));
        m_p.drawLine(QPointF(stemX, fromY), QPointF(stemX, toY));
        return {stemX, toY};
    }

    /// A beam joining two stem ends.
    void Beam(QPointF from, QPointF to, bool up) const
    {
        // With up stems the beam thickens downward from their ends, and with down stems upward, so
        // it always lies on the stems' side.
        const double thick = m_space * 0.5 * (up ? 1.0 : -1.0);
        QPainterPath beam;
        beam.moveTo(from);
        beam.lineTo(to);
        beam.lineTo(to + QPointF(0, thick));
        beam.lineTo(from + QPointF(0, thick));
        beam.closeSubpath();
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(m_ink);
        m_p.drawPath(beam);
    }

private:
    QPainter& m_p;
    double m_left;
    double m_right;
    double m_bottom;
    double m_space;
    QColor m_ink;
};

void Text(QPainter& p, const QRectF& box, const QString& text, double pixelSize, QColor colour,
          bool bold = true)
{
    // The font is kept at one pixel or more, so a tiny picture still draws its text.
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

// A rhythm on one line: quarter notes ('q') and pairs of beamed eighths ('e'), spread evenly.
std::vector<QRectF> Rhythm(const Staff& staff, double from, double to, const char* pattern)
{
    // Each 'e' takes two slots because it draws a pair. For example, "qeq" has four slots.
    int count = 0;
    for (const char* c = pattern; *c != '\0'; ++c)
        count += *c == 'e' ? 2 : 1;
    // Notes sit at the centres of the slots. For example, from 10 to 50 with four slots, the step
    // is 10 and the first note is at 15.
    const double step = (to - from) / count;
    std::vector<QRectF> heads;
    double x = from + step / 2.0;
    for (const char* c = pattern; *c != '\0'; ++c) {
        if (*c == 'e') {
            const QPointF a = staff.Note(x, 4, 3.0, true);
            // Each note's box is two spaces wide and one space high, centred on position 4. It is
            // built from the staff's measures, not from the ink drawn.
            heads.push_back(
                QRectF(x - staff.Space(), staff.Y(5), 2 * staff.Space(), staff.Space()));
            const QPointF b = staff.Note(x + step, 4, 3.0, true);
            heads.push_back(
                QRectF(x + step - staff.Space(), staff.Y(5), 2 * staff.Space(), staff.Space()));
            // The beam joins the tops of the two up stems.
            staff.Beam(a, b, true);
            x += 2 * step;
        } else {
            staff.Note(x, 4, 3.0, true);
            heads.push_back(
                QRectF(x - staff.Space(), staff.Y(5), 2 * staff.Space(), staff.Space()));
            x += step;
        }
    }
    return heads;
}

/// Two notes on the staff and an arrow from the lower up to the higher: the step between them.
void DrawIntervalStep(QPainter& p, Staff& staff, double w, double space, QColor accent)
{
    staff.Lines();
    const QRectF low = staff.Head(w * 0.3, 1, false);
    const QRectF high = staff.Head(w * 0.7, 7, false);
    // The arrow starts and ends 1.3 spaces to the side of each head and half a space toward the
    // other one, so it does not cover the heads.
    const QPointF from = low.center() + QPointF(space * 1.3, -space * 0.5);
    const QPointF to = high.center() + QPointF(-space * 1.3, space * 0.5);
    const double pen = std::max(1.2, space * 0.3);
    p.setPen(QPen(accent, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawLine(from, to);
    // along is the unit direction of the arrow. Each barb runs back 1.1 spaces from the tip and
    // out 0.66 spaces to one side.
    const QPointF along = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF across(-along.y(), along.x());
    const double barb = space * 1.1;
    p.drawLine(to, to - along * barb + across * barb * 0.6);
    p.drawLine(to, to - along * barb - across * barb * 0.6);
}

/// A rhythm with an arrow bending back over it: play it back.
void DrawPlayBack(QPainter& p, Staff& line, double w, double margin, double space, QColor accent)
{
    line.Lines(1);
    Rhythm(line, margin, w - margin, "qeq");
    QPainterPath arrow;
    // The arc runs from right to left and bulges upward over the notes, so the head drawn at its
    // left end points back to where the rhythm starts.
    const double y = line.Y(4) - 3.6 * space;
    arrow.moveTo(w * 0.78, y + space * 0.6);
    arrow.quadTo(w * 0.5, y - space * 2.0, w * 0.22, y + space * 0.6);
    p.setPen(QPen(accent, std::max(1.2, space * 0.35), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    const QPointF tip(w * 0.22, y + space * 0.6);
    QPainterPath head;
    head.moveTo(tip + QPointF(-space * 0.5, -space * 1.1));
    head.lineTo(tip + QPointF(space * 0.4, space * 0.2));
    head.lineTo(tip + QPointF(space * 1.1, -space * 0.9));
    p.drawPath(head);
}

/// I IV V in G major: the chords move, and on a large picture their numerals say where.
void DrawProgression(QPainter& p, Staff& staff, double w, double margin, double space, bool large,
                     QColor accent)
{
    staff.Lines();
    const int chords[3][3] = {{2, 4, 6}, {2, 5, 7}, {1, 3, 6}};
    const char* numerals[3] = {"I", "IV", "V"};
    for (int i = 0; i < 3; ++i) {
        // The chords are centred at 1/6, 1/2 and 5/6 of the width inside the margins.
        const double x = margin + (w - 2 * margin) * (1.0 / 6.0 + i / 3.0);
        for (int pos : chords[i])
            staff.Head(x, pos, true);
        if (large)
            Text(p, QRectF(x - space * 2, staff.Y(-1), space * 4, space * 2.4),
                 QString::fromLatin1(numerals[i]), space * 1.8, accent);
    }
}

void DrawContent(QPainter& p, ExerciseKind kind, double w, double h, QColor accent)
{
    const QColor ink(0x20, 0x20, 0x28);
    // The clef and the chord numerals appear only when the picture is at least 40 pixels wide.
    const bool large = w >= 40.0;
    // A space is a tenth of the height, so the five lines span four tenths of it.
    const double space = h * 0.1;
    const double margin = w * 0.1;
    // The staff sits a little above the middle, leaving room below for a caption line.
    const double bottom = h * 0.5 + 2.2 * space;
    Staff staff(p, margin, w - margin, bottom, space, ink);
    // A rhythm's one line lies lower: its stems rise above it.
    Staff line(p, margin, w - margin, bottom + 1.6 * space, space, ink);
    switch (kind) {
    case ExerciseKind::ChordIdentification: {
        staff.Lines();
        double x = w * 0.58;
        if (large) {
            staff.Clef(margin + space * 0.2);
            // With the clef drawn, the chord moves right to clear it.
            x = w * 0.64;
        }
        // Four whole heads are stacked in the staff's four spaces, one above the other.
        for (int pos : {1, 3, 5, 7})
            staff.Head(x, pos, true);
        break;
    }
    case ExerciseKind::IntervalIdentification:
        DrawIntervalStep(p, staff, w, space, accent);
        break;
    case ExerciseKind::IntervalComparison: {
        staff.Lines();
        for (int pos : {2, 4})
            staff.Head(w * 0.27, pos, true);
        for (int pos : {1, 7})
            staff.Head(w * 0.73, pos, true);
        // The question mark fills the gap between the two pairs, from position 9 down to position
        // -1.
        Text(p, QRectF(w * 0.38, staff.Y(9), w * 0.24, staff.Y(-1) - staff.Y(9)),
             QStringLiteral("?"), space * 4.2, accent);
        break;
    }
    case ExerciseKind::RhythmImitation:
        DrawPlayBack(p, line, w, margin, space, accent);
        break;
    case ExerciseKind::RhythmReading: {
        line.Lines(1);
        // The two stacked 4s form the time signature, and the rhythm starts after their width.
        const double signWidth = space * 2.6;
        Text(p, QRectF(margin - space * 0.4, line.Y(8) - space, signWidth, space * 3.2),
             QStringLiteral("4"), space * 3.0, ink);
        Text(p, QRectF(margin - space * 0.4, line.Y(4) - space * 0.2, signWidth, space * 3.2),
             QStringLiteral("4"), space * 3.0, ink);
        Rhythm(line, margin + signWidth, w - margin, "qe");
        break;
    }
    case ExerciseKind::RhythmErrorDetection: {
        line.Lines(1);
        const std::vector<QRectF> heads = Rhythm(line, margin, w - margin, "qqe");
        // "qqe" gives four boxes, so the second quarter note is always there to ring. The ring is
        // set higher than the head so that it also takes in the stem.
        const QRectF wrong = heads[1];
        p.setPen(QPen(QColor(0xD0, 0x20, 0x20), std::max(1.2, space * 0.35)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(wrong.center() + QPointF(0, -space * 1.2), space * 1.6, space * 3.0);
        break;
    }
    case ExerciseKind::ChordInversions: {
        staff.Lines();
        // The same three notes are shown three times, each time with a different lowest note:
        // positions 0 2 4, then 2 4 7, then 4 7 9.
        const int chords[3][3] = {{0, 2, 4}, {2, 4, 7}, {4, 7, 9}};
        for (int i = 0; i < 3; ++i)
            for (int pos : chords[i])
                staff.Head(w * (0.25 + 0.25 * i), pos, true);
        break;
    }
    case ExerciseKind::Scales: {
        staff.Lines();
        for (int i = 0; i < 6; ++i)
            staff.Head(margin + space * 1.1 + i * (w - 2 * margin - space * 2.2) / 5.0, i, false);
        break;
    }
    case ExerciseKind::MelodyDictation: {
        staff.Lines();
        const double step = (w - 2 * margin) / 4.0;
        staff.Note(margin + step * 0.5, 3);
        const QPointF a = staff.Note(margin + step * 1.5, 6, 3.0);
        // Both stems point down. Position 5 is half a space lower than position 6, so a stem half
        // a space shorter brings both stem ends to the same height and the beam lies level.
        const QPointF b = staff.Note(margin + step * 2.2, 5, 3.0 - 0.5);
        // false makes the beam thicken upward from the ends of the down stems.
        staff.Beam(a, b, false);
        staff.Note(margin + step * 3.4, 2);
        break;
    }
    case ExerciseKind::ChordProgressions:
        DrawProgression(p, staff, w, margin, space, large, accent);
        break;
    }
}

} // namespace

QPixmap KindPicture(ExerciseKind kind, QSize size)
{
    // An invalid or empty size falls back to 64 by 64.
    const QSize wanted = size.isValid() && !size.isEmpty() ? size : QSize(64, 64);
    // The image starts transparent, so the corners outside the rounded tile stay see-through.
    QImage image(wanted, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const double w = wanted.width();
    const double h = wanted.height();
    const QColor accent = FamilyColour(FamilyOf(kind));
    // The tile: the family's colour as a frame round a pale wash of it.
    const double border = std::max(1.0, w / 32.0);
    const QRectF tile(border / 2, border / 2, w - border, h - border);
    QLinearGradient wash(0, 0, 0, h);
    wash.setColorAt(0.0, QColor(0xFF, 0xFF, 0xFF));
    wash.setColorAt(1.0, accent.lighter(185));
    p.setPen(QPen(accent, border));
    p.setBrush(wash);
    p.drawRoundedRect(tile, w * 0.16, h * 0.16);
    DrawContent(p, kind, w, h, accent);
    // Painting must end before the image is turned into a pixmap.
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace pv
