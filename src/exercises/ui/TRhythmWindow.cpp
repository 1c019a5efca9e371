// The parts the three rhythm windows share.
#include "exercises/ui/TRhythmWindow.h"

#include "exercises/base/ExerciseHost.h"
#include "exercises/ui/TControlButton.h"
#include "exercises/ui/TTipButton.h"
#include "music/sequencer/MidiOut.h"
#include "music/sequencer/SequencerNotifyEvent.h"
#include "music/strings/UIStrings.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace pv {

namespace {

// Zero-based MIDI channel 9 is the General MIDI percussion channel. EnterExercise sends no program
// change to it.
constexpr int kPercussionChannel = 9;
// The scroll timer's period, in milliseconds.
constexpr int kScrollInterval = 55;
// The number the tip button carries as its Tag property and passes to ShowTip.
constexpr int kTipTag = 6;

/// The instruction line taps like the tap key while the mouse is down on it.
class TapLabel final : public QLabel
{
public:
    TapLabel(QWidget* parent, std::function<void(bool)> tap) : QLabel(parent), m_tap(std::move(tap))
    {
    }

protected:
    // A press taps down and a release taps up. Both events are accepted, so they do not reach the
    // window below.
    void mousePressEvent(QMouseEvent* event) override
    {
        m_tap(true);
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_tap(false);
        event->accept();
    }

private:
    std::function<void(bool)> m_tap;
};

/// The tap button taps on every press of its own, without the held-key rule.
class TapButton final : public QPushButton
{
public:
    TapButton(QWidget* parent, std::function<void(bool)> tap)
        : QPushButton(parent), m_tap(std::move(tap))
    {
    }

protected:
    // The tap comes before the base handler, which still runs, so the button shows its pressed
    // state as usual.
    void mousePressEvent(QMouseEvent* event) override
    {
        m_tap(true);
        QPushButton::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        m_tap(false);
        QPushButton::mouseReleaseEvent(event);
    }

private:
    std::function<void(bool)> m_tap;
};

} // namespace

/// The paint box of a notation view.
class RhythmPaintBox final : public QWidget
{
public:
    // Created without a parent; setWidget in the view gives it one. The opaque paint attribute
    // holds because paintEvent fills every pixel.
    explicit RhythmPaintBox(RhythmNotationView& view) : QWidget(nullptr), m_view(view)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // The view's painter callback draws the whole box at its current size. Without a callback, the
    // box is painted white.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (m_view.m_painter)
            m_view.m_painter(painter, size());
        else
            painter.fillRect(rect(), Qt::white);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // The point is in the paint box's own coordinates, which include the scroll offset, since
        // the whole box moves inside the viewport.
        if (m_view.m_clicked)
            m_view.m_clicked(event->position().toPoint());
        event->accept();
    }

private:
    RhythmNotationView& m_view;
};

RhythmNotationView::RhythmNotationView(QWidget* parent) : QScrollArea(parent)
{
    // There is no horizontal scrolling, and the scroll area does not size the box;
    // SetDrawingHeight does.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setBackgroundRole(QPalette::Base);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    m_paintBox = new RhythmPaintBox(*this);
    m_paintBox->setObjectName(QStringLiteral("PaintBox"));
    setWidget(m_paintBox);
}

void RhythmNotationView::SetDrawingHeight(int height)
{
    m_drawingHeight = std::max(0, height);
    // The box is at least as tall as the viewport, so a short drawing still fills it. Example:
    // with a 400-high viewport, height 300 gives a 400 box, and height 900 gives a 900 box and a
    // scroll range of 500.
    m_paintBox->resize(viewport()->width(), std::max(m_drawingHeight, viewport()->height()));
    m_paintBox->update();
}

int RhythmNotationView::ScrollY() const
{
    return verticalScrollBar()->value();
}

void RhythmNotationView::SetScrollY(int y)
{
    verticalScrollBar()->setValue(y);
}

void RhythmNotationView::resizeEvent(QResizeEvent* event)
{
    // After a resize the stored height is applied again, so the box follows the viewport's new
    // width.
    QScrollArea::resizeEvent(event);
    SetDrawingHeight(m_drawingHeight);
}

TRhythmWindow::TRhythmWindow(ExerciseSession& session, IExerciseHost* host,
                             const UIStringTable& strings, IPrompts& prompts, IRandom* random,
                             QWidget* parent)
    : TExerciseBaseClass(session, host, parent), m_strings(strings),
      m_random(random != nullptr ? random : &m_ownRandom), m_prompts(prompts)
{
    // The window's own generator is seeded only when none is passed in.
    if (random == nullptr)
        m_ownRandom.Randomize();
    setAutoFillBackground(true);
    // The strip is exactly wide enough for all its cells, and 48 high, in the top-left corner.
    ControlButtons->setGeometry(4, 4, ControlStripModel::kButtonCount * TControlButton::kCellWidth,
                                48);

    Label4 = new TapLabel(this, [this](bool down) { TapKey(down); });
    Label4->setObjectName(QStringLiteral("Label4"));
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(20);
    Label4->setFont(font);

    // The tap button starts hidden. Its taps go to the model's button handler, and Settle then
    // shows the result.
    Klap = new TapButton(this, [this](bool down) {
        if (m_rhythm != nullptr)
            m_rhythm->TapButton(down);
        Settle();
    });
    Klap->setObjectName(QStringLiteral("Klap"));
    Klap->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(kScrollInterval);
    // Each tick advances the model's scrolling and redraws with ShowModel only; no effects are
    // carried out.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (m_rhythm == nullptr)
            return;
        m_rhythm->ScrollTimerTick();
        ShowModel();
    });

    SpeedButton10 = new TTipButton(strings, this);
    SpeedButton10->setObjectName(QStringLiteral("SpeedButton10"));
    SpeedButton10->setProperty("Tag", kTipTag);
    // The tip stays visible only while the host's ShowTip returns true for this button's tag.
    connect(SpeedButton10, &QToolButton::clicked, this, [this] {
        if (Host() != nullptr)
            SpeedButton10->setVisible(Host()->ShowTip(kTipTag));
    });
}

TRhythmWindow::~TRhythmWindow() = default;

void TRhythmWindow::SetRhythmModel(RhythmExerciseModel& model)
{
    // m_rhythm has to be set before SetExerciseModel, because most methods below use it without
    // checking for null.
    m_rhythm = &model;
    SetExerciseModel(model);
}

void TRhythmWindow::SetPlayback(TMidiOut* midiOut, const IClock& clock)
{
    m_midiOut = midiOut;
    // Needs the rhythm model already set; the model gets the MIDI output and the clock.
    m_rhythm->AttachPlayback(midiOut, clock);
}

void TRhythmWindow::ApplyRhythmSetup(const ExerciseSetup& setup,
                                     const RhythmExerciseSettings& settings, bool reset)
{
    // The settings come before the setup, so the setup is applied under them. A reset also shows
    // the score.
    m_rhythm->SetSettings(settings);
    m_rhythm->ApplySetup(setup, reset);
    if (reset)
        ShowScore();
    SpeedButton10->setVisible(settings.TipOffered);
    Settle();
}

void TRhythmWindow::SetRhythmSettings(const RhythmExerciseSettings& settings)
{
    m_rhythm->SetSettings(settings);
    // Only here and with a setup: a tip hidden by its window stays hidden until the settings
    // offer it again.
    SpeedButton10->setVisible(settings.TipOffered);
    Settle();
}

void TRhythmWindow::TapKey(bool down)
{
    // Each tap goes to the model, and Settle carries out the effects and repaints.
    m_rhythm->TapKey(down);
    Settle();
}

void TRhythmWindow::MicTap(std::uint32_t ms)
{
    // The time the microphone reports is passed on unchanged, and Settle then shows the result.
    m_rhythm->MicTap(ms);
    Settle();
}

void TRhythmWindow::SetTempo(int tempo)
{
    // A tempo change is not followed by Settle, so nothing is repainted here.
    m_rhythm->SetTempo(tempo);
}

void TRhythmWindow::EnterExercise()
{
    // The base runs first. Without a MIDI output no program changes are sent; otherwise the beat
    // sound and the clap sound each set their program, except on the percussion channel.
    TExerciseBaseClass::EnterExercise();
    if (m_midiOut == nullptr)
        return;
    const RhythmPlaybackSettings& sounds = m_rhythm->Settings().Playback;
    for (const SoundRecord* sound : {&sounds.BeatSound, &sounds.ClapSound}) {
        if (sound->channel != kPercussionChannel) {
            m_midiOut->ProgramChange(static_cast<std::uint8_t>(sound->program),
                                     static_cast<std::uint8_t>(sound->channel));
        }
    }
}

std::vector<TRhythmWindow::FormText> TRhythmWindow::FormTexts()
{
    // One entry, the tap button's caption, under the key Klap.
    return {{QStringLiteral("Klap"), [this](const QString& text) { Klap->setText(text); }}};
}

void TRhythmWindow::RegisterTexts(const TextSink& sink)
{
    // Each setter checks the QPointer first, so a text arriving after the window is destroyed is
    // dropped.
    const QPointer<TRhythmWindow> self(this);
    for (FormText& text : FormTexts()) {
        sink(objectName() + QLatin1Char('.') + text.first,
             [self, setter = std::move(text.second)](const QString& value) {
                 if (self)
                     setter(value);
             });
    }
}

void TRhythmWindow::Mirror(const ExerciseEffects&)
{
    // Replaces the base behaviour: ShowModel redraws the instruction line, the timer and the strip
    // whatever the repaint flags say.
    ShowModel();
}

void TRhythmWindow::ShowModel()
{
    if (m_rhythm == nullptr)
        return;
    Label4->setText(m_rhythm->InstructionText);
    // The timer is started or stopped only when its state differs from the model's, so a running
    // timer keeps its phase.
    if (m_rhythm->ScrollTimerOn != Timer1->isActive()) {
        if (m_rhythm->ScrollTimerOn)
            Timer1->start();
        else
            Timer1->stop();
    }
    ControlButtons->update();
}

bool TRhythmWindow::event(QEvent* event)
{
    if (event->type() == SequencerNotifyEvent::Type() && m_rhythm != nullptr) {
        // A sequencer notification passes its code to the model as an int and is then settled. The
        // event counts as handled, and every other event goes to the base.
        m_rhythm->SequencerNotify(
            static_cast<int>(static_cast<SequencerNotifyEvent*>(event)->Code()));
        Settle();
        return true;
    }
    return TExerciseBaseClass::event(event);
}

void TRhythmWindow::keyPressEvent(QKeyEvent* event)
{
    // With a main window in front, Space reaches the window through its key table; on its own
    // the window taps itself. A held key's repeats never tap.
    if (Host() == nullptr && event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat())
            TapKey(true);
        event->accept();
        return;
    }
    TExerciseBaseClass::keyPressEvent(event);
}

void TRhythmWindow::keyReleaseEvent(QKeyEvent* event)
{
    // The release side of the standalone Space tap; a held key's repeats never tap.
    if (Host() == nullptr && event->key() == Qt::Key_Space) {
        if (!event->isAutoRepeat())
            TapKey(false);
        event->accept();
        return;
    }
    TExerciseBaseClass::keyReleaseEvent(event);
}

} // namespace pv
