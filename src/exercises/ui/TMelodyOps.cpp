// The melody options page's window.
#include "exercises/ui/TMelodyOps.h"

#include "music/ui/StaffPainter.h"
#include "music/ui/TRangeBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>

namespace pv {

namespace {

// Turns a loop index into the size_t that std::array indexing takes. Callers pass indices from 0
// up to the array's count.
std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

// One key button's size; the grid adds 2 pixels between cells.
constexpr int kKeyButtonWidth = 46;
constexpr int kKeyButtonHeight = 60;
/// The key pictures are drawn at the staff's size and shown smaller, to fit their buttons.
constexpr int kKeyIconWidth = 40;
// The icon also sets each button's icon size, so the picture and the caption below it fit inside
// 46x60.
constexpr int kKeyIconHeight = 36;

// Draws the key signature's staff list with a white background at the staff picture size, then
// scales it down, keeping its aspect ratio, to fit within 40x36.
QPixmap KeyPicture(int keySignature)
{
    const StaffDisplayList list = MelodyOpsKeyPicture(keySignature);
    StaffPainter painter;
    painter.SetBackground(Qt::white);
    const QImage image = painter.Render(list, kMelodyOpsKeyPictureSize);
    // Shown whole: a crop cut the signs above the top line (the sharp of G, the flats' stems).
    return QPixmap::fromImage(
        image.scaled(kKeyIconWidth, kKeyIconHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// The same names fill both the leap list and the ambitus list, so in both a list index is an index
// into this table.
const std::array<const char*, kMelodyOpsSteps> kStepNames = {"Second", "Third",   "Fourth", "Fifth",
                                                             "Sixth",  "Seventh", "Octave"};

} // namespace

// The controls must exist before the setup is loaded, because Mirror writes the model's values
// into them. The window starts with the melody dictation setup.
TMelodyOps::TMelodyOps(MelodyOpsContext context, QWidget* parent)
    : QWidget(parent), m_ctx(std::move(context))
{
    setObjectName(QStringLiteral("MelodyOpsForm"));
    BuildControls();
    m_model.LoadSetup(m_ctx.Setup.CurrentSetup, ExerciseKind::MelodyDictation, m_ctx.Items);
    Mirror();
}

// Every control sits at a fixed place on a 720x390 panel; resizeEvent only moves the panel as a
// whole.
void TMelodyOps::BuildControls()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedSize(720, 390);
    // Creates a label or check box on the panel with an object name, so RegisterTexts and the
    // language file can find it.
    const auto label = [this](const char* name, const QString& text, int x, int y) {
        auto* l = new QLabel(text, Panel1);
        l->setObjectName(QString::fromLatin1(name));
        l->move(x, y);
        return l;
    };
    const auto box = [this](const char* name, const QString& text, int x, int y) {
        auto* b = new QCheckBox(text, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->move(x, y);
        return b;
    };

    label("Label1", QStringLiteral("Number of notes:"), 13, 12);
    SpinEdit1 = new QSpinBox(Panel1);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // A step of 2 keeps the count, as the arrows change it, on the same parity as its starting
    // value.
    SpinEdit1->setRange(kMelodyOpsMinTones, kMelodyOpsMaxTones);
    SpinEdit1->setSingleStep(2);
    // Stepped, never typed: a typed count could leave the steps of two.
    SpinEdit1->findChild<QLineEdit*>()->setReadOnly(true);
    SpinEdit1->setGeometry(150, 8, 60, 26);
    label("Label3", QStringLiteral("Scale:"), 13, 42);
    ComboBox3 = new QComboBox(Panel1);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setGeometry(150, 38, 200, 26);

    GroupBox2 = new QGroupBox(QStringLiteral("Note range:"), Panel1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // The range box draws m_range. Its geometry and view are set on each FormActivate, not here.
    PaintBox1 = new TRangeBox(m_range, GroupBox2);
    PaintBox1->SetMovesOnlyInside(true);

    label("Label2", QStringLiteral("Largest leap:"), 370, 12);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(480, 8, 120, 26);
    label("Label4", QStringLiteral("Ambitus:"), 370, 42);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->setGeometry(480, 38, 120, 26);
    for (const char* name : kStepNames) {
        ComboBox1->addItem(QString::fromLatin1(name));
        ComboBox2->addItem(QString::fromLatin1(name));
    }

    CheckBox8 = box("CheckBox8", QStringLiteral("Rhythms"), 370, 76);
    CheckBox4 = box("CheckBox4", QStringLiteral("Auto answer"), 370, 100);
    CheckBox6 = box("CheckBox6", QStringLiteral("Show first tone"), 370, 124);
    CheckBox3 = box("CheckBox3", QStringLiteral("Play tone on click"), 370, 148);
    CheckBox1 = box("CheckBox1", QStringLiteral("Show key signature"), 370, 172);
    CheckBox2 = box("CheckBox2", QStringLiteral("Play keynote/tonic"), 370, 196);
    RadioButton1 = new QRadioButton(QStringLiteral("Keynote and octave"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->move(392, 220);
    RadioButton5 = new QRadioButton(QStringLiteral("Cadence"), Panel1);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    RadioButton5->move(560, 220);

    // Flats in two rows on the left, C/a between, sharps in two rows on the right.
    Label5 = label("Label5", QStringLiteral("Keys"), 13, 240);
    // Buttons k and k+3 share a column within each block of three. The index k later becomes the
    // key signature k-6.
    constexpr int kKeysTop = 262;
    for (int k = 0; k < kMelodyOpsKeys; ++k) {
        auto* button = new QToolButton(Panel1);
        button->setObjectName(QStringLiteral("SpeedButton%1").arg(kMelodyOpsKeyButtons[At(k)]));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(kKeyIconWidth, kKeyIconHeight));
        button->setText(QString::fromLatin1(kMelodyOpsKeyCaptions[At(k)]));
        // Example: k=4 gives column 1, row 1, so x is 13+48=61. k=6 gives column 3, row 0, x
        // 13+144+10=167. k=10 gives column 4, row 1, x 13+192+20=225, y 262+62=324.
        const int column = k < 6 ? k % 3 : (k == 6 ? 3 : 4 + (k - 7) % 3);
        const int row = k < 6 ? k / 3 : (k == 6 ? 0 : (k - 7) / 3);
        button->setGeometry(
            13 + column * (kKeyButtonWidth + 2) + (k >= 6 ? 10 : 0) + (k >= 7 ? 10 : 0),
            kKeysTop + row * (kKeyButtonHeight + 2), kKeyButtonWidth, kKeyButtonHeight);
        KeyButtons[At(k)] = button;
        // A click while Mirror is running is ignored. Otherwise the model handles the key, and
        // Mirror shows the whole model again, since a click can change more than one button.
        connect(button, &QToolButton::clicked, this, [this, k] {
            if (m_mirroring)
                return;
            m_model.ClickKey(k);
            Mirror();
        });
    }

    SpeedButton13 = new QToolButton(Panel1);
    SpeedButton13->setObjectName(QStringLiteral("SpeedButton13"));
    SpeedButton13->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SpeedButton13->setToolTip(QStringLiteral("Restore to previous settings"));
    SpeedButton13->setAutoRaise(true);
    SpeedButton13->setGeometry(680, 6, 30, 30);

    // Each step goes to the model and is mirrored back, so the box shows whatever count the model
    // keeps.
    connect(SpinEdit1, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_mirroring)
            return;
        m_model.SetToneCount(value);
        Mirror();
    });
    // Choosing a scale uses the current setup, and then Mirror shows every value the model has
    // reloaded.
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_mirroring)
            return;
        m_model.ChooseScale(index, m_ctx.Setup.CurrentSetup);
        Mirror();
    });
    // Leap and ambitus are written straight into the model field, with no Mirror after.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_mirroring)
            m_model.Leap = index;
    });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_mirroring)
            m_model.Ambitus = index;
    });
    // Binds a check box to one bool field of the model through a pointer to member. The field is
    // written only when the change does not come from Mirror.
    const auto follow = [this](QCheckBox* check, bool MelodyOpsModel::*field) {
        connect(check, &QCheckBox::toggled, this, [this, field](bool on) {
            if (!m_mirroring)
                m_model.*field = on;
        });
    };
    follow(CheckBox8, &MelodyOpsModel::Rhythms);
    follow(CheckBox4, &MelodyOpsModel::AutoAnswer);
    follow(CheckBox3, &MelodyOpsModel::PlayToneOnClick);
    follow(CheckBox1, &MelodyOpsModel::ShowKeySignature);
    // Show-first-tone and play-tonic go through the model's setters and then Mirror, so whatever
    // else a setter changes is shown too.
    connect(CheckBox6, &QCheckBox::toggled, this, [this](bool on) {
        if (m_mirroring)
            return;
        m_model.SetShowFirstTone(on);
        Mirror();
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        if (m_mirroring)
            return;
        m_model.SetPlayTonic(on);
        Mirror();
    });
    // Only the Cadence button is wired. The two radio buttons share a parent and so are
    // auto-exclusive; checking the keynote button makes this one toggle off, which writes false.
    connect(RadioButton5, &QRadioButton::toggled, this, [this](bool on) {
        if (!m_mirroring)
            m_model.Cadence = on;
    });
    connect(SpeedButton13, &QToolButton::clicked, this, [this] { SpeedButton13Click(); });
}

void TMelodyOps::Mirror()
{
    // While this flag is set, every handler above ignores its signal, so writing values into the
    // controls does not write them back into the model.
    m_mirroring = true;
    // The scale list is rebuilt only when its count or any item's text differs from the model's,
    // so an unchanged list is not cleared and filled again.
    if (ComboBox3->count() != m_model.ScaleList.size() || [&] {
            for (int i = 0; i < ComboBox3->count(); ++i)
                if (ComboBox3->itemText(i) != m_model.ScaleList[i])
                    return true;
            return false;
        }()) {
        ComboBox3->clear();
        ComboBox3->addItems(m_model.ScaleList);
    }
    SpinEdit1->setValue(m_model.ToneCount);
    ComboBox3->setCurrentIndex(m_model.Scale);
    ComboBox1->setCurrentIndex(m_model.Leap);
    ComboBox2->setCurrentIndex(m_model.Ambitus);
    for (int k = 0; k < kMelodyOpsKeys; ++k) {
        KeyButtons[At(k)]->setChecked(m_model.Keys[At(k)]);
        KeyButtons[At(k)]->setVisible(m_model.KeysVisible);
    }
    CheckBox8->setChecked(m_model.Rhythms);
    CheckBox4->setChecked(m_model.AutoAnswer);
    CheckBox6->setChecked(m_model.ShowFirstTone);
    CheckBox3->setChecked(m_model.PlayToneOnClick);
    CheckBox1->setChecked(m_model.ShowKeySignature);
    CheckBox1->setEnabled(m_model.ShowKeySignatureEnabled);
    CheckBox2->setChecked(m_model.PlayTonic);
    CheckBox2->setEnabled(m_model.PlayTonicEnabled);
    RadioButton5->setChecked(m_model.Cadence);
    // Both radio buttons are set explicitly, so the right one shows as checked even while they are
    // disabled.
    RadioButton1->setChecked(!m_model.Cadence);
    RadioButton1->setEnabled(m_model.ReferenceKindsEnabled);
    RadioButton5->setEnabled(m_model.ReferenceKindsEnabled);
    PaintBox1->update();
    // The flag is cleared only after every control has been written.
    m_mirroring = false;
}

void TMelodyOps::LoadSetup(ExerciseKind kind)
{
    // The range is read into the picture it will be shown on.
    m_range.SetView(MelodyOpsRangeGeometryFor(m_ctx.AnswerView ? m_ctx.AnswerView() : 8).View);
    m_model.LoadSetup(m_ctx.Setup.CurrentSetup, kind, m_ctx.Items);
    Mirror();
}

void TMelodyOps::StoreSetup(ExerciseKind kind)
{
    // Writes the model's values back into the current setup under the given exercise kind.
    m_model.StoreSetup(m_ctx.Setup.CurrentSetup, kind);
}

void TMelodyOps::FormActivate()
{
    // Sets the range's marker gap, then places the group box and the range box by the geometry for
    // the answer view, using 8 when no callback is set.
    m_range.SetMarkerGap(kMelodyOpsMarkerGap);
    const MelodyOpsRangeGeometry geometry =
        MelodyOpsRangeGeometryFor(m_ctx.AnswerView ? m_ctx.AnswerView() : 8);
    GroupBox2->setGeometry(geometry.GroupBox2);
    PaintBox1->SetView(geometry.View);
    PaintBox1->setFixedSize(geometry.PaintBox1.size());
    PaintBox1->move(geometry.PaintBox1.topLeft());
    PaintBox1->update();
}

void TMelodyOps::SpeedButton13Click()
{
    // Restores the saved setup into the current one for the current exercise kind, or for none
    // when no kind callback is set, then shows the result.
    m_model.SpeedButton13Click(m_ctx.Setup.SavedSetup, m_ctx.Setup.CurrentSetup,
                               m_ctx.CurrentKind ? m_ctx.CurrentKind() : std::nullopt, m_ctx.Items);
    Mirror();
}

void TMelodyOps::RegisterTexts(const TextSink& sink)
{
    // Each text key is the page's object name, a dot and the control's name, for example
    // MelodyOpsForm.Label1.
    const QString form = objectName() + u'.';
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
        // A label that cannot be found by its name registers no text.
        if (auto* l = Panel1->findChild<QLabel*>(QString::fromLatin1(name)))
            sink(form + l->objectName(), [l](const QString& text) { l->setText(text); });
    }
    for (QCheckBox* check : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox6, CheckBox8})
        sink(form + check->objectName(), [check](const QString& text) { check->setText(text); });
    for (QRadioButton* radio : {RadioButton1, RadioButton5})
        sink(form + radio->objectName(), [radio](const QString& text) { radio->setText(text); });
    sink(form + QStringLiteral("GroupBox2"),
         [this](const QString& text) { GroupBox2->setTitle(text); });
    for (QComboBox* list : {ComboBox1, ComboBox2}) {
        // Each list item gets its own key, for example MelodyOpsForm.ComboBox1[0], whose setter
        // changes that item's text.
        for (int i = 0; i < kMelodyOpsSteps; ++i)
            sink(form + list->objectName() + QStringLiteral("[%1]").arg(i),
                 [list, i](const QString& text) { list->setItemText(i, text); });
    }
    // The scale list is the item tables' names, rebuilt by every load; its first entries have
    // no text of their own.
    for (int i = 0; i < 2; ++i)
        sink(form + QStringLiteral("ComboBox3[%1]").arg(i), [](const QString&) {});
    for (QToolButton* key : KeyButtons)
        sink(form + key->objectName(), [key](const QString& text) { key->setText(text); });
    // The #hint suffix marks the text as the restore button's tooltip, not as a caption.
    sink(form + QStringLiteral("SpeedButton13#hint"),
         [this](const QString& text) { SpeedButton13->setToolTip(text); });
}

void TMelodyOps::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Centres the panel in the window, and keeps it at the top-left corner when the window is
    // smaller. Example: a window 800 wide gives x=(800-720)/2=40.
    Panel1->move(std::max(0, (width() - Panel1->width()) / 2),
                 std::max(0, (height() - Panel1->height()) / 2));
}

void TMelodyOps::showEvent(QShowEvent* event)
{
    // The key pictures are drawn when the page is first shown: a page never opened draws
    // nothing.
    if (!m_picturesMade) {
        // The flag is set first, so the pictures are made on the first show only.
        m_picturesMade = true;
        for (int k = 0; k < kMelodyOpsKeys; ++k)
            KeyButtons[At(k)]->setIcon(QIcon(KeyPicture(k - 6)));
    }
    QWidget::showEvent(event);
    // Each show also lays out the range box again through FormActivate.
    FormActivate();
}

} // namespace pv
