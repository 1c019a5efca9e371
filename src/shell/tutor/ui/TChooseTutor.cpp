// The tutor chooser's window: rows laid out as the model places them, scrolling when the
// screen is too short, and the button handlers.
#include "shell/tutor/ui/TChooseTutor.h"

#include "music/data/UserFile.h"
#include "shell/help/HelpContexts.h"
#include "shell/tutor/ui/TTutorlist.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>

namespace pv {

namespace {

// How far below the header the scroll bar's top sits.
constexpr int kRowsTopMargin = 5;
constexpr int kNameWidth = 170;
// A kind's row runs name, then value, then track bar.
constexpr int kValueWidth = 28;
// Kept out of the rows' width so the rows never run under the scroll bar.
constexpr int kScrollBarWidth = 16;

// m_rows holds 10 entries, so this indexes within it for kind numbers 1 through 10.
std::size_t Slot(ExerciseKind kind)
{
    return static_cast<std::size_t>(KindNumber(kind) - 1);
}

} // namespace

// The widgets get placeholder texts here; the tutor's data reaches them only when the dialog is
// shown, and language texts only once registered.
TChooseTutor::TChooseTutor(AppState& app, DataFiles& dataFiles, TTutorDefine& tutor,
                           const UIStringTable& strings, QWidget* parent)
    : QDialog(parent), m_model(app, dataFiles, tutor, strings), m_app(app), m_data(dataFiles)
{
    // The prefix of every text key made in RegisterTextTargets.
    setObjectName(QStringLiteral("ChooseTutorForm"));
    setModal(true);
    // Names and returns the widget, so it can be made and named in one expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    Panel1 = new QWidget(this);
    Panel1->setGeometry(0, 0, kWidth, kTopPanelHeight);
    Label8 = named(new QLabel(Panel1), "Label8");
    Label8->setGeometry(19, 8, kWidth - 38, 20);
    QFont title = Label8->font();
    title.setBold(true);
    Label8->setFont(title);
    Label9 = named(new QLabel(Panel1), "Label9");
    Label9->setGeometry(19, 30, kWidth - 38, 18);
    // Plain text: a title or author is shown exactly as written, never read as markup.
    for (QLabel* label : {Label8, Label9})
        label->setTextFormat(Qt::PlainText);

    RowsArea = new QWidget(this);
    Rows = new QWidget(RowsArea);
    // One row per kind, made once; ShowTutor hides the rows the model marks as not visible.
    for (ExerciseKind kind : kExerciseKinds) {
        RowWidgets& row = m_rows[Slot(kind)];
        row.Panel = new QWidget(Rows);
        row.Name = new QLabel(QStringLiteral("Kind %1").arg(KindNumber(kind)), row.Panel);
        row.Name->setGeometry(0, 8, kNameWidth, 18);
        row.Value = new QLabel(QStringLiteral("1"), row.Panel);
        row.Value->setGeometry(kNameWidth, 8, kValueWidth, 18);
        row.Value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.TrackBar = new QSlider(Qt::Horizontal, row.Panel);
        // A placeholder range, until ShowTutor sets the row's maximum from the model.
        row.TrackBar->setRange(1, 1);
        row.TrackBar->setProperty("Tag", KindNumber(kind));
        row.TrackBar->setTickPosition(QSlider::TicksBelow);
        row.TrackBar->setPageStep(1);
        // The value label is written from the model's row rather than from position, so it shows
        // whatever SetPosition kept.
        connect(row.TrackBar, &QSlider::valueChanged, this, [this, kind](int position) {
            m_model.SetPosition(kind, position);
            m_rows[Slot(kind)].Value->setText(QString::number(m_model.Row(kind).Position));
        });
    }
    // Hidden until ShowTutor finds the rows taller than their area.
    ScrollBar2 = named(new QScrollBar(Qt::Vertical, this), "ScrollBar2");
    ScrollBar2->hide();
    connect(ScrollBar2, &QScrollBar::valueChanged, this,
            [this](int position) { ScrollBar2Scroll(position); });

    ButtonPanel = new QWidget(this);
    BitBtn3 = named(new QPushButton(QStringLiteral("Choose tutor..."), ButtonPanel), "BitBtn3");
    BitBtn4 = named(new QPushButton(QStringLiteral("No tutor"), ButtonPanel), "BitBtn4");
    BitBtn1 = named(new QPushButton(QStringLiteral("OK"), ButtonPanel), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral("Cancel"), ButtonPanel), "BitBtn2");
    BitBtn1->setDefault(true);
    // Return always means OK: a button used a moment ago keeps the focus, and a second Return
    // must not open the tutor list again.
    for (QPushButton* button : {BitBtn2, BitBtn3, BitBtn4})
        button->setAutoDefault(false);
    BitBtn3->setGeometry(9, 8, 110, 28);
    BitBtn4->setGeometry(125, 8, 90, 28);
    // With a width of 440: OK at 440-9-160-6 = 265, Cancel at 440-9-80 = 351, each 80 wide,
    // leaving 6 between them.
    BitBtn1->setGeometry(kWidth - 9 - 2 * 80 - 6, 8, 80, 28);
    BitBtn2->setGeometry(kWidth - 9 - 80, 8, 80, 28);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Cancel goes through reject, the same path as Escape and the close box.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });

    // Parented to this dialog, so the list is deleted with it.
    m_list = new TTutorlist(dataFiles.folders, dataFiles.prompts, this);
}

TChooseTutor::~TChooseTutor() = default;

void TChooseTutor::SetHelp(const std::function<void(int context)>& help)
{
    // Both windows carry the tutor help topic; the list's Help calls help with it, and an empty
    // help does nothing.
    setProperty("helpContext", kTutorHelp);
    m_list->setProperty("helpContext", kTutorHelp);
    m_list->SetHelp([help] {
        if (help)
            help(kTutorHelp);
    });
}

void TChooseTutor::RegisterTextTargets(const TextTargetSink& sink)
{
    // Only the buttons carry texts of the language: the labels show the tutor.
    for (QPushButton* button : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) {
        // Guarded, so a text arriving after the button is deleted is dropped.
        QPointer<QPushButton> target(button);
        // For example "ChooseTutorForm.BitBtn1", and "ChooseTutorForm.BitBtn1#hint" for its
        // tooltip.
        const QString key = objectName() + QLatin1Char('.') + button->objectName();
        sink(key, [target](const QString& text) {
            if (target)
                target->setText(text);
        });
        sink(key + QStringLiteral("#hint"), [target](const QString& text) {
            if (target)
                target->setToolTip(text);
        });
    }
    for (ExerciseKind kind : kExerciseKinds) {
        QPointer<QLabel> target(m_rows[Slot(kind)].Name);
        // For kind 3 the key is "ChooseTutorForm.KindLabel[3]".
        sink(objectName() + QStringLiteral(".KindLabel[%1]").arg(KindNumber(kind)),
             [target](const QString& text) {
                 if (target)
                     target->setText(text);
             });
    }
    m_list->RegisterTextTargets(sink);
}

int TChooseTutor::ChooseTutorForCurrentUser(const std::function<int(QDialog&)>& run)
{
    // Set before showing, so the model's Show in FormShow reads this user's record.
    m_app.SetResultUserToCurrent();
    return run ? run(*this) : exec();
}

void TChooseTutor::showEvent(QShowEvent* event)
{
    // Runs on every showing, so each opening starts again from the model.
    QDialog::showEvent(event);
    FormShow();
}

void TChooseTutor::FormShow()
{
    m_model.Show();
    setWindowTitle(m_model.Caption());
    ShowTutor();
}

void TChooseTutor::ShowTutor()
{
    Label8->setText(m_model.TitleText());
    Label9->setText(m_model.AuthorText());

    // The parent's screen, else the primary one, else an assumed 800 by 600 area.
    const QScreen* screen = parentWidget() != nullptr && parentWidget()->screen() != nullptr
                                ? parentWidget()->screen()
                                : QGuiApplication::primaryScreen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const ChooseTutorGeometry g = ChooseTutorLayout(kTopPanelHeight, m_model.RowsHeight(),
                                                    kButtonPanelHeight, available.height());
    // With RowsLeft 0: 440-0-16-14 = 410 for the rows.
    const int rowsWidth = kWidth - g.RowsLeft - kScrollBarWidth - 14;
    for (ExerciseKind kind : kExerciseKinds) {
        const ChooseTutorRow& model = m_model.Row(kind);
        RowWidgets& row = m_rows[Slot(kind)];
        row.Panel->setVisible(model.Visible);
        row.Panel->setGeometry(0, model.Top, rowsWidth, kTutorRowHeight);
        // The track bar starts at 170+28+8 = 206 and fills the rest of the row.
        row.TrackBar->setGeometry(kNameWidth + kValueWidth + 8, 4,
                                  rowsWidth - kNameWidth - kValueWidth - 8, 26);
        // Blocked, so setting the range and value from the model does not call SetPosition back
        // into it.
        const QSignalBlocker quiet(row.TrackBar);
        row.TrackBar->setRange(1, model.Maximum);
        row.TrackBar->setValue(model.Position);
        row.Value->setText(QString::number(model.Position));
    }
    // The client height less the header, the button panel and 10; the button panel sits 5 below
    // the area.
    const int rowsAreaHeight = g.ClientHeight - kTopPanelHeight - kButtonPanelHeight - 10;
    RowsArea->setGeometry(0, kTopPanelHeight, kWidth, rowsAreaHeight);
    // Taller than RowsArea when the rows overflow; the area clips them and the scroll bar moves
    // them.
    Rows->setGeometry(g.RowsLeft, 0, rowsWidth, m_model.RowsHeight());
    ButtonPanel->setGeometry(0, kTopPanelHeight + rowsAreaHeight + 5, kWidth, kButtonPanelHeight);
    {
        // No scroll call is needed on the reset: Rows was already put back at y 0 above.
        const QSignalBlocker quiet(ScrollBar2);
        ScrollBar2->setRange(0, g.ScrollMaximum);
        ScrollBar2->setValue(0);
    }
    ScrollBar2->setGeometry(kWidth - kScrollBarWidth - 6, kTopPanelHeight + kRowsTopMargin,
                            kScrollBarWidth, g.ScrollBarHeight);
    ScrollBar2->setVisible(g.ScrollBarVisible);
    setFixedSize(kWidth, g.ClientHeight);
    // Centred across the available width, at the top the layout chose.
    move(available.left() + (available.width() - kWidth) / 2, available.top() + g.Top);
}

void TChooseTutor::ScrollBar2Scroll(int position)
{
    // Moving the rows up by the position shows the part scrolled to inside the clipped area.
    Rows->move(Rows->x(), -position);
}

void TChooseTutor::BitBtn1Click()
{
    const Result<int, DataError> result = m_model.Ok();
    // The failure is reported with the user file's name and path.
    if (!result) {
        // The dialog stays open: the choice is not lost, and OK can be tried again.
        ReportDataFailure(m_data, result, m_data.strings.StrUserFile, m_data.UserFilePath());
        return;
    }
    hide();
    // The model's value becomes the dialog's result.
    done(result.Value());
}

void TChooseTutor::BitBtn3Click()
{
    std::optional<QString> path;
    // A set picker replaces the tutor list.
    if (m_picker) {
        path = m_picker();
    } else if (m_list->exec() == QDialog::Accepted) {
        path = m_list->SelectedPath();
    }
    // The window is laid out again only when the model took the file.
    if (path && m_model.ChooseFile(*path))
        ShowTutor();
}

void TChooseTutor::BitBtn4Click()
{
    // "No tutor" is a whole answer: the exercise goes on without one at once, as OK would
    // after it, instead of leaving an empty chooser for the user to close.
    m_model.ChooseNoTutor();
    // Shown first, so a failed store leaves the window open showing no tutor.
    ShowTutor();
    BitBtn1Click();
}

void TChooseTutor::reject()
{
    m_model.Cancel();
    hide();
    // kChooserCancelled, rather than QDialog's own Rejected value.
    done(kChooserCancelled);
}

QSlider* TChooseTutor::TrackBar(ExerciseKind kind) const
{
    // No check on kind: the index comes straight from its number.
    return m_rows[Slot(kind)].TrackBar;
}

QLabel* TChooseTutor::ValueLabel(ExerciseKind kind) const
{
    return m_rows[Slot(kind)].Value;
}

QWidget* TChooseTutor::RowPanel(ExerciseKind kind) const
{
    return m_rows[Slot(kind)].Panel;
}

} // namespace pv
