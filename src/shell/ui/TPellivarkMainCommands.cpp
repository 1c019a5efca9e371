// The main window's commands as actions, and its menus and tool windows built from the layout
// with them and with the slots the window fills itself.
#include "music/base/ExerciseKindUi.h"
#include "music/ui/MusicFont.h"
#include "music/ui/StaffPainter.h"
#include "shell/answerinput/ui/ScorePanel.h"
#include "shell/main/MainLayout.h"
#include "shell/metronome/MetronomeControls.h"
#include "shell/startmenu/ui/KindPicture.h"
#include "shell/ui/TPellivarkMain.h"

#include <algorithm>
#include <cmath>

#include <QAction>
#include <QActionGroup>
#include <QFrame>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QProgressBar>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace pv {

namespace {

/// The tempo slider's position until the settings move it.
constexpr int kDesignTempo = 90;

/// The quarter note the tempo is counted in, drawn from the music font so that it shows
/// whatever font the labels use; height is the label's text height in pixels.
QPixmap TempoNoteSign(int height, qreal ratio)
{
    QPainterPath path;
    const char32_t quarterNote = 0x1D15F;
    path.addText(0, 0, MusicSymbolFont(64), QString::fromUcs4(&quarterNote, 1));
    const QRectF glyph = path.boundingRect();
    const int width =
        glyph.isEmpty() ? 1
                        : static_cast<int>(std::ceil(glyph.width() * height / glyph.height())) + 2;
    QPixmap sign(QSize(width, height) * ratio);
    sign.setDevicePixelRatio(ratio);
    sign.fill(Qt::transparent);
    if (glyph.isEmpty())
        return sign;
    QPainter p(&sign);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal scale = (height - 2) / glyph.height();
    p.translate(1, 1);
    p.scale(scale, scale);
    p.translate(-glyph.topLeft());
    p.fillPath(path, Qt::black);
    return sign;
}

/// A caption in the main tool bar: as wide as its text while the window has the room, cut
/// short with an ellipsis (the whole text as its hint) when the bar must fit a narrow window.
class CaptionLabel final : public QLabel
{
public:
    QSize minimumSizeHint() const override
    {
        QSize least = QLabel::minimumSizeHint();
        const QMargins m = contentsMargins();
        const int shortest =
            fontMetrics().horizontalAdvance(QStringLiteral("Mm\u2026")) + m.left() + m.right();
        least.setWidth(std::min(least.width(), shortest));
        return least;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
        setToolTip(shown == text() ? QString() : text());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
};

} // namespace

QLabel* TPellivarkMain::MakeLabel(const QString& name)
{
    // The view's and the exercise's captions are the long texts of the main tool bar.
    const bool caption = name == QLatin1String("Label1") || name == QLatin1String("Label3");
    QLabel* label = caption ? new CaptionLabel : new QLabel;
    label->setObjectName(name);
    label->setContentsMargins(2, 0, 2, 0);
    Register(name, label);
    return label;
}

void TPellivarkMain::MakeSlots()
{
    // What the tool windows show besides the commands' buttons, made once and placed where
    // the layout puts them.
    const auto slot = [this](QWidget* widget) { m_slots[widget->objectName()] = widget; };

    auto* bevel = new QFrame;
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::VLine);
    Register(bevel->objectName(), static_cast<QWidget*>(bevel));
    slot(bevel);
    slot(MakeLabel(QStringLiteral("Label1")));
    QLabel* label3 = MakeLabel(QStringLiteral("Label3"));
    QFont bold = label3->font();
    bold.setBold(true);
    label3->setFont(bold);
    slot(label3);
    QLabel* label7 = MakeLabel(QStringLiteral("Label7"));
    label7->installEventFilter(this);
    slot(label7);
    auto* helpButton = new QToolButton;
    helpButton->setObjectName(QStringLiteral("SpeedButton4"));
    helpButton->setText(QStringLiteral("?"));
    helpButton->setToolTip(QStringLiteral("Help"));
    helpButton->setAutoRaise(true);
    // The button of the help on the window in use, whose menu entry the help brings.
    connect(helpButton, &QToolButton::clicked, this, [this] {
        if (m_commands != nullptr)
            m_commands->Run(QStringLiteral("Contexthelp1"));
    });
    slot(helpButton);

    slot(&m_metronome->Box());

    // The tutor's progress; a click on it shows the step information.
    for (const char* name : {"Label6", "Label2"}) {
        QLabel* progress = MakeLabel(QString::fromLatin1(name));
        progress->setCursor(Qt::PointingHandCursor);
        progress->installEventFilter(this);
        slot(progress);
    }

    m_gauge15 = new QProgressBar;
    m_gauge15->setObjectName(QStringLiteral("Gauge15"));
    m_gauge15->setRange(0, 100);
    m_gauge15->setValue(0);
    m_gauge15->setMinimumWidth(140);
    m_label15 = new QLabel;
    m_label15->setObjectName(QStringLiteral("Label15"));
    m_label15->setContentsMargins(6, 0, 6, 0);
    // The score's client area places the text, the total and the gauge itself: the bar that
    // holds it only gives it its size.
    m_scorePanel =
        new ScorePanel(*m_label15, *MakeLabel(QStringLiteral("Label4")), *m_gauge15,
                       [this] { return m_state != nullptr ? m_state->CurrentKind : std::nullopt; });
    slot(m_scorePanel);

    // The window's size; a click steps through three sizes.
    QLabel* label9 = MakeLabel(QStringLiteral("Label9"));
    label9->setCursor(Qt::PointingHandCursor);
    label9->setProperty("tag", 0);
    label9->installEventFilter(this);
    slot(label9);

    auto* noteSign = new QLabel;
    noteSign->setObjectName(QStringLiteral("TempoNoteSign"));
    noteSign->setContentsMargins(4, 0, 0, 0);
    noteSign->setPixmap(
        TempoNoteSign(QFontMetrics(noteSign->font()).height() + 4, devicePixelRatio()));
    slot(noteSign);
    auto* label8 = new QLabel(TempoLabel(kDesignTempo));
    label8->setObjectName(QStringLiteral("Label8"));
    label8->setContentsMargins(2, 0, 4, 0);
    Register(label8->objectName(), label8);
    slot(label8);
    m_trackBar1 = new QSlider(Qt::Horizontal);
    m_trackBar1->setObjectName(QStringLiteral("TrackBar1"));
    m_trackBar1->setRange(20, 250);
    m_trackBar1->setValue(kDesignTempo);
    m_trackBar1->setSingleStep(2);
    m_trackBar1->setPageStep(10);
    m_trackBar1->setTickInterval(10);
    m_trackBar1->setTickPosition(QSlider::TicksBelow);
    connect(m_trackBar1, &QSlider::valueChanged, this, [this](int position) {
        if (m_handlers.TrackBar1Change)
            m_handlers.TrackBar1Change(position);
    });
    m_trackBar1->setMinimumWidth(140);
    Register(m_trackBar1->objectName(), static_cast<QWidget*>(m_trackBar1));
    slot(m_trackBar1);
}

void TPellivarkMain::BuildCommands(CommandRegistry& commands)
{
    if (m_commands != nullptr)
        return;
    m_commands = &commands;
    for (const QString& id : commands.Ids())
        MakeAction(*commands.Find(id));
    // A submenu holds and keeps its entries.
    for (const QString& id : commands.Ids()) {
        QMenu* submenu = CommandAction(id)->menu();
        for (const QString& entry : commands.IdsIn(id)) {
            if (QAction* action = CommandAction(entry); action != nullptr && submenu != nullptr) {
                action->setParent(submenu);
                submenu->addAction(action);
            }
        }
    }
    MakeToolWindows();
    MakeMenus();
    commands.SetView(this);
    commands.Refresh();
}

QAction* TPellivarkMain::MakeAction(const CommandRow& row)
{
    QAction* action = nullptr;
    if (row.Submenu) {
        // Its entries are the rows that name it; it opens as the rules say it looks.
        auto* submenu = new QMenu(row.Text, menuBar());
        submenu->setObjectName(row.Id + QStringLiteral("Menu"));
        action = submenu->menuAction();
        connect(submenu, &QMenu::aboutToShow, this, [this, id = row.Id] {
            if (m_commands != nullptr && !m_commands->Run(id))
                m_commands->Refresh();
        });
    } else {
        // Kept by the menu bar, as the menus' own entries are.
        action = new QAction(row.Text, menuBar());
        connect(action, &QAction::triggered, this, [this, id = row.Id] {
            if (m_commands != nullptr)
                m_commands->Run(id);
        });
    }
    action->setObjectName(row.Id);
    action->setCheckable(row.Checkable);
    if (row.Key != 0)
        action->setShortcut(QKeySequence(row.Key));
    if (!row.ButtonText.isEmpty())
        action->setIconText(row.ButtonText);
    if (!row.Hint.isEmpty())
        action->setToolTip(row.Hint);
    if (row.Tag != 0)
        action->setProperty("tag", row.Tag);
    if (!row.Group.isEmpty()) {
        QPointer<QActionGroup>& group = m_groups[row.Group];
        if (!group) {
            group = new QActionGroup(this);
            group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        }
        group->addAction(action);
    }
    m_commandActions[row.Id] = action;
    Register(row.Id, action);
    return action;
}

QAction* TPellivarkMain::CommandAction(const QString& id) const
{
    const auto it = m_commandActions.find(id);
    return it == m_commandActions.end() ? nullptr : it->second.data();
}

void TPellivarkMain::AddCommandButton(int toolWindow, const CommandRow& row)
{
    QAction* action = CommandAction(row.Id);
    if (action == nullptr || row.Button.isEmpty())
        return;
    // The button shows and works its command's action: enabled, tick and caption follow it.
    auto* button = new QToolButton;
    button->setObjectName(row.Button);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setDefaultAction(action);
    QAction* inBar = m_toolWindows->AddControl(toolWindow, button);
    m_board.SetBarAction(button, inBar);
    // A control inside a tool bar shows and hides only through the bar's action for it; the
    // command's visibility is the menu entry's and the button's alike.
    if (inBar != nullptr) {
        inBar->setVisible(action->isVisible());
        connect(action, &QAction::visibleChanged, inBar,
                [inBar, action] { inBar->setVisible(action->isVisible()); });
    }
    Register(row.Button, action);
    Register(row.Button, static_cast<QAbstractButton*>(button));
    Register(row.Id, static_cast<QAbstractButton*>(button));
}

void TPellivarkMain::MakeToolWindows()
{
    for (const ToolWindowLayout& toolWindow : MainToolWindowLayout()) {
        const int n = toolWindow.Index;
        for (const LayoutEntry& entry : toolWindow.Entries) {
            switch (entry.What) {
            case LayoutEntry::Type::Command:
                if (const CommandRow* row = m_commands->Find(entry.Name))
                    AddCommandButton(n, *row);
                break;
            case LayoutEntry::Type::Separator:
                m_toolWindows->AddSeparator(n);
                break;
            case LayoutEntry::Type::Slot:
                if (QWidget* widget = m_slots.value(entry.Name))
                    m_board.SetBarAction(widget, m_toolWindows->AddControl(n, widget));
                break;
            }
        }
    }
    // The kinds' pictures keep the main tool bar narrow; the name stays as the button's text
    // (read by screen readers) and its hint. At this size the bar with its captions still fits
    // a screen 800 pixels wide in one row.
    const QSize kKindIcon(20, 20);
    for (ExerciseKind kind : kExerciseKinds) {
        const QString name = UiName(KindUi(kind).ButtonName);
        QAction* action = CommandAction(name);
        auto* button = qobject_cast<QToolButton*>(m_board.Button(name));
        if (action == nullptr || button == nullptr)
            continue;
        action->setIcon(QIcon(KindPicture(kind, kKindIcon)));
        button->setIconSize(kKindIcon);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // The style's own frame around a picture is wider than the raised frame needs.
        button->setFixedSize(kKindIcon + QSize(6, 6));
    }
}

void TPellivarkMain::MakeMenus()
{
    QMenuBar* bar = menuBar();
    for (const MenuLayout& layout : MainMenuLayout()) {
        QMenu* menu = bar->addMenu(layout.Text);
        menu->setObjectName(layout.Name + QStringLiteral("Menu"));
        menu->menuAction()->setObjectName(layout.Name);
        Register(layout.Name, menu->menuAction());
        // No new question may start while the user reads a menu; what the menu shows follows
        // the commands' rules as it opens.
        connect(menu, &QMenu::aboutToShow, m_autoNewQuestTimer, &QTimer::stop);
        connect(menu, &QMenu::aboutToShow, this, [this] {
            if (m_commands != nullptr)
                m_commands->Refresh();
        });
        for (const LayoutEntry& entry : layout.Entries) {
            switch (entry.What) {
            case LayoutEntry::Type::Command:
                if (QAction* action = CommandAction(entry.Name))
                    menu->addAction(action);
                break;
            case LayoutEntry::Type::Separator:
                if (QAction* separator = menu->addSeparator(); !entry.Name.isEmpty()) {
                    separator->setObjectName(entry.Name);
                    Register(entry.Name, separator);
                }
                break;
            case LayoutEntry::Type::Slot:
                // A menu has no slots: its submenus are command rows.
                break;
            }
        }
    }
}

QMenu* TPellivarkMain::createPopupMenu()
{
    // The tool windows' own pop-up holds the View menu's tool entries themselves, so both
    // always agree on ticks and enabling, whichever bars hold the windows.
    auto* popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("VisibleToolPopUp"));
    if (m_commands != nullptr)
        m_commands->Refresh();
    if (QAction* toolBars = CommandAction(QStringLiteral("Speedbar1")); toolBars != nullptr)
        popup->addActions(toolBars->menu()->actions());
    if (popup->isEmpty()) {
        delete popup;
        return nullptr;
    }
    return popup;
}

void TPellivarkMain::ShowCommandEnabled(const QString& id, bool on)
{
    if (QAction* action = CommandAction(id))
        action->setEnabled(on);
}

void TPellivarkMain::ShowCommandVisible(const QString& id, bool on)
{
    if (QAction* action = CommandAction(id))
        action->setVisible(on);
}

void TPellivarkMain::ShowCommandChecked(const QString& id, bool on)
{
    if (QAction* action = CommandAction(id))
        action->setChecked(on);
}

} // namespace pv
