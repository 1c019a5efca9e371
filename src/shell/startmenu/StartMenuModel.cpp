// The start menu's text area without any widget.
#include "shell/startmenu/StartMenuModel.h"

#include <utility>

namespace pv {

namespace {

// Kinds are numbered 1 to kKindCount. A hover tag outside that range shows no description.
constexpr int kKindCount = 10;

} // namespace

StartMenuModel::StartMenuModel(TextWidth textWidth, int paintBoxWidth, int paintBoxHeight,
                               bool ignoreHover)
    : ScrollY(paintBoxHeight / 2), m_textWidth(std::move(textWidth)),
      m_paintBoxWidth(paintBoxWidth), m_paintBoxHeight(paintBoxHeight), m_ignoreHover(ignoreHover)
{
}

bool StartMenuModel::HoverIgnoredFor(const QStringList& arguments)
{
    // The first argument is the program itself. For example, {"prog", "+"} ignores hover, while
    // {"prog"} and {"prog", "x"} do not.
    return arguments.size() > 1 && arguments.at(1) == QStringLiteral("+");
}

void StartMenuModel::ClearDescriptions()
{
    Descriptions.clear();
    // Each change to the lines notifies TextsChanged, if it is set.
    if (TextsChanged)
        TextsChanged();
}

void StartMenuModel::AddLine(const QString& text)
{
    Descriptions.append(text);
    if (TextsChanged)
        TextsChanged();
}

void StartMenuModel::AddDescription(const QString& text)
{
    WrapText(text, Descriptions);
    if (TextsChanged)
        TextsChanged();
}

void StartMenuModel::MarkScrollStop()
{
    // The stop becomes the index the next added line will take, that is, the first line added
    // after this call.
    ScrollStopLine = static_cast<int>(Descriptions.size());
    if (TextsChanged)
        TextsChanged();
}

void StartMenuModel::WrapText(const QString& text, QStringList& list) const
{
    // For example, with a width of 200, a line wraps once the text would be wider than 187 pixels.
    const int maxWidth = m_paintBoxWidth - kWrapMargin;
    QString line;
    // Single blanks separate the words: two blanks in a row keep an empty word, as typed.
    for (const QString& word : text.split(QLatin1Char(' '))) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // A word wider than maxWidth on its own still goes onto the empty line and stays there,
        // because wrapping only happens when the line already holds something.
        if (m_textWidth(longer) > maxWidth && !line.isEmpty()) {
            list.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // An empty text splits into one empty word, so nothing is appended.
    if (!line.isEmpty())
        list.append(line);
}

void StartMenuModel::Start(int lineHeight)
{
    // A zero or negative height is taken as 1, so each tick can still move on to the next line.
    LineHeight = lineHeight > 0 ? lineHeight : 1;
    Timer1Tag = 1;
    // A stop of 0 (never marked) or one past the last line falls back to the last non-empty line,
    // or to -1 when every line is empty. At -1 the stop counts as reached, so the timer stays off.
    if (ScrollStopLine == 0 || ScrollStopLine >= Descriptions.size()) {
        ScrollStopLine = -1;
        for (int i = static_cast<int>(Descriptions.size()) - 1; i >= 0; --i) {
            if (!Descriptions.at(i).isEmpty()) {
                ScrollStopLine = i;
                break;
            }
        }
    }
    Timer1Enabled = !StopReached();
}

bool StartMenuModel::StopReached() const
{
    // The stop line has reached the top. Testing only when a line leaves would scroll a text
    // whose stop is its first line (a welcome text of one line) out of sight.
    return FirstLine > ScrollStopLine || (FirstLine == ScrollStopLine && ScrollY <= 0);
}

void StartMenuModel::Timer1Timer()
{
    // The text moves one pixel per tick. For example, with LineHeight 12 and ScrollY 0, twelve
    // ticks reach -12; then ScrollY goes back to 0 and the next line becomes the first.
    ScrollY -= 1;
    if (ScrollY <= -LineHeight) {
        ScrollY = 0;
        FirstLine += 1;
    }
    if (StopReached())
        Timer1Enabled = false;
}

bool StartMenuModel::Hover(int tag, const KindDescription& description)
{
    // The same tag a second time returns false, so the caller skips the repaint.
    if (m_ignoreHover || tag == HoverKind)
        return false;
    HoverKind = tag;
    // Over a kind, scrolling pauses and that kind's description is wrapped. Back over the panel,
    // scrolling resumes unless the stop was already reached. Any other tag is only recorded, and
    // still asks for a repaint.
    if (tag >= 1 && tag <= kKindCount) {
        Timer1Enabled = false;
        HoverLines.clear();
        WrapText(description ? description(tag) : QString(), HoverLines);
    } else if (tag == kNoKind && !StopReached()) {
        Timer1Enabled = true;
    }
    return true;
}

void StartMenuModel::RewrapHover(const KindDescription& description)
{
    if (HoverKind < 1 || HoverKind > kKindCount)
        return;
    HoverLines.clear();
    WrapText(description ? description(HoverKind) : QString(), HoverLines);
}

void StartMenuModel::FormActivate()
{
    // Scrolling resumes only once Start has run.
    if (Timer1Tag > 0 && !StopReached())
        Timer1Enabled = true;
}

void StartMenuModel::FormDeactivate()
{
    Timer1Enabled = false;
    // A text that scrolled past its last line starts again from its first line.
    if (FirstLine >= Descriptions.size())
        FirstLine = 0;
}

QString RenamedWelcomeLine(const QString& line, const QString& before, const QString& after)
{
    // For example, "Hello Old" with before "Old" and after "New" gives "Hello New". With before
    // blank, "Hello " gives "Hello New". With after blank, the line becomes "Hello". The old name
    // is removed only when a blank comes before it.
    const QString old = before.trimmed();
    const QString name = after.trimmed();
    QString greeting = line;
    if (!old.isEmpty() && greeting.endsWith(QLatin1Char(' ') + old))
        greeting.chop(old.size() + 1);
    // A greeting without a name may keep the blank that was to come before one.
    while (greeting.endsWith(QLatin1Char(' ')))
        greeting.chop(1);
    return name.isEmpty() ? greeting : greeting + QLatin1Char(' ') + name;
}

} // namespace pv
