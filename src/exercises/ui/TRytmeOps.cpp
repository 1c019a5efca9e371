// The rhythm options page's window.
#include "exercises/ui/TRytmeOps.h"

#include "exercises/rhythm/RhythmLayout.h"
#include "exercises/ui/RhythmPainter.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QResizeEvent>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace pv {

namespace {

// Converts a loop index to the unsigned type that std::array indexing takes. A negative value
// would wrap to a huge index, so every caller passes a count from zero or a clamped value.
std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

/// A figure of the notation as a picture, on a clear background.
QPixmap Picture(const RhythmDisplayList& list)
{
    // The image is exactly the size of the figure's area. The translation moves the area's
    // top-left corner to pixel (0,0): an area at (10,5) sized 40x30 gives a 40x30 image with the
    // figure starting at its corner.
    const QRect area = list.Area;
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-area.topLeft());
    RhythmPainter().Paint(painter, list);
    // Painting is finished before the image is converted, so the painter no longer holds the
    // image.
    painter.end();
    return QPixmap::fromImage(image);
}

// Makes a flat, checkable button owned by parent that never takes keyboard focus. Its checked
// state is the only sign of a choice, and Mirror sets it from the model.
QToolButton* ToggleButton(QWidget* parent, const QString& name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // A chosen value or signature gets a blue frame on a light blue ground: a pressed flat
    // button alone hardly shows, and the teacher reads the choice at a glance.
    button->setStyleSheet(QStringLiteral(
        "QToolButton { border: 2px solid transparent; border-radius: 4px; padding: 2px; }"
        "QToolButton:checked { border-color: rgb(30, 100, 210);"
        " background-color: rgb(205, 225, 255); }"));
    return button;
}

void SetPicture(QToolButton* button, const QPixmap& picture)
{
    button->setIcon(QIcon(picture));
    // The icon size is the picture's own size, so the figure is shown unscaled.
    button->setIconSize(picture.size());
}

// Makes a bold caption with an object name. RegisterTexts finds the caption again by that name to
// swap its text.
QLabel* Caption(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

TRytmeOps::TRytmeOps(SetupState& setup, std::function<std::optional<ExerciseKind>()> currentKind,
                     QWidget* parent)
    : QWidget(parent), m_setup(setup), m_currentKind(std::move(currentKind))
{
    // RegisterTexts builds every text key from this object name, so renaming it changes all the
    // keys.
    setObjectName(QStringLiteral("RytmeOpsForm"));
    BuildControls();
    // Mirror copies the model into the new controls. Pictures are drawn later, on first show.
    Mirror();
}

void TRytmeOps::BuildControls()
{
    // Panel1 sits in no layout of this page. It is sized and centred by hand in MakePictures,
    // Mirror and resizeEvent.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* grid = new QGridLayout(Panel1);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(10);
    // Each section puts its caption in column 0 and its controls in column 1 of the current row,
    // then moves row down.
    int row = 0;

    // Note values and triplet groups: button i is SpeedButton(i + 1).
    grid->addWidget(Caption(Panel1, QStringLiteral("Label48"), QStringLiteral("Note values")), row,
                    0, Qt::AlignLeft | Qt::AlignVCenter);
    auto* values = new QHBoxLayout;
    for (int v = 0; v < kRytmeOpsValues; ++v) {
        NoteButtons[At(v)] = ToggleButton(Panel1, QStringLiteral("SpeedButton%1").arg(v + 1));
        values->addWidget(NoteButtons[At(v)]);
    }
    values->addStretch();
    grid->addLayout(values, row++, 1);
    grid->addWidget(Caption(Panel1, QStringLiteral("Label3"), QStringLiteral("Triplets")), row, 0,
                    Qt::AlignLeft | Qt::AlignVCenter);
    auto* triplets = new QHBoxLayout;
    for (int t = 0; t < kRytmeOpsTriplets; ++t) {
        // Triplet buttons continue the same array after the plain values. The first triplet takes
        // index kRytmeOpsValues and the name SpeedButton(kRytmeOpsValues + 1).
        const int i = kRytmeOpsValues + t;
        NoteButtons[At(i)] = ToggleButton(Panel1, QStringLiteral("SpeedButton%1").arg(i + 1));
        triplets->addWidget(NoteButtons[At(i)]);
    }
    triplets->addStretch();
    grid->addLayout(triplets, row++, 1);

    grid->addWidget(Caption(Panel1, QStringLiteral("Label4"), QStringLiteral("Include")), row, 0,
                    Qt::AlignLeft | Qt::AlignVCenter);
    auto* include = new QHBoxLayout;
    Pause3 = new QCheckBox(QStringLiteral("Rests"), Panel1);
    Pause3->setObjectName(QStringLiteral("Pause3"));
    CheckBox1 = new QCheckBox(QStringLiteral("Ties"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox3 = new QCheckBox(QStringLiteral("Dotted notes"), Panel1);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    for (QCheckBox* box : {Pause3, CheckBox1, CheckBox3})
        include->addWidget(box);
    include->addStretch();
    grid->addLayout(include, row++, 1);

    // Time signatures in the table's order, two rows of seven: SpeedButton11 .. SpeedButton24.
    grid->addWidget(Caption(Panel1, QStringLiteral("Label49"), QStringLiteral("Time signatures")),
                    row, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* signatures = new QGridLayout;
    signatures->setHorizontalSpacing(4);
    for (int s = 0; s < kRytmeOpsTimeSignatures; ++s) {
        TimeSignatureButtons[At(s)] =
            ToggleButton(Panel1, QStringLiteral("SpeedButton%1").arg(s + 11));
        // The index s fills row s / 7 and column s % 7, so s = 9 goes to row 1, column 2. The
        // names start at SpeedButton11.
        signatures->addWidget(TimeSignatureButtons[At(s)], s / 7, s % 7);
    }
    // The empty eighth column takes the spare width, so the seven button columns stay packed to
    // the left.
    signatures->setColumnStretch(7, 1);
    grid->addLayout(signatures, row++, 1);

    grid->addWidget(Caption(Panel1, QStringLiteral("Label50"), QStringLiteral("Bars")), row, 0,
                    Qt::AlignLeft | Qt::AlignVCenter);
    auto* bars = new QHBoxLayout;
    SpinEdit2 = new QSpinBox(Panel1);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    // This maximum is only the starting one: Mirror replaces it with the model's BarsMax.
    SpinEdit2->setRange(1, 6);
    // The bars are stepped, never typed: a typed number could leave the range half entered.
    SpinEdit2->findChild<QLineEdit*>()->setReadOnly(true);
    bars->addWidget(SpinEdit2);
    bars->addSpacing(30);
    bars->addWidget(Caption(Panel1, QStringLiteral("Label5"), QStringLiteral("Initial speed")));
    TrackBar1 = new QSlider(Qt::Horizontal, Panel1);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setRange(kRytmeOpsMinTempo, kRytmeOpsMaxTempo);
    TrackBar1->setSingleStep(2);
    TrackBar1->setPageStep(10);
    TrackBar1->setTickInterval(10);
    TrackBar1->setTickPosition(QSlider::TicksBelow);
    TrackBar1->setMinimumWidth(220);
    bars->addWidget(TrackBar1);
    // Image3 shows a note-value figure beside the tempo, drawn in MakePictures. Label51 shows the
    // model's TempoText.
    Image3 = new QLabel(Panel1);
    Image3->setObjectName(QStringLiteral("Image3"));
    bars->addWidget(Image3);
    Label51 = new QLabel(Panel1);
    Label51->setObjectName(QStringLiteral("Label51"));
    Label51->setMinimumWidth(50);
    bars->addWidget(Label51);
    bars->addStretch();
    grid->addLayout(bars, row++, 1);

    auto* lower = new QHBoxLayout;
    Label68 = Caption(Panel1, QStringLiteral("Label68"), QStringLiteral("Corrections"));
    lower->addWidget(Label68);
    SpinEdit3 = new QSpinBox(Panel1);
    SpinEdit3->setObjectName(QStringLiteral("SpinEdit3"));
    SpinEdit3->setRange(1, kRytmeOpsMaxCorrections);
    SpinEdit3->findChild<QLineEdit*>()->setReadOnly(true);
    lower->addWidget(SpinEdit3);
    CheckBox6 = new QCheckBox(QStringLiteral("Show rhythm second time"), Panel1);
    CheckBox6->setObjectName(QStringLiteral("CheckBox6"));
    lower->addWidget(CheckBox6);
    RadioGroup1 = new QGroupBox(QStringLiteral("Evaluation"), Panel1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto* evaluation = new QHBoxLayout(RadioGroup1);
    const std::array<QString, 3> strengths = {QStringLiteral("Lenient"), QStringLiteral("Normal"),
                                              QStringLiteral("Severe")};
    for (int i = 0; i < 3; ++i) {
        // The radio button's index i is the value stored in m_model.Evaluation, in the order
        // Lenient, Normal, Severe.
        RadioGroup1Items[At(i)] = new QRadioButton(strengths[At(i)], RadioGroup1);
        RadioGroup1Items[At(i)]->setObjectName(QStringLiteral("RadioGroup1Item%1").arg(i));
        evaluation->addWidget(RadioGroup1Items[At(i)]);
    }
    lower->addWidget(RadioGroup1);
    lower->addStretch();
    // The corrections row spans both grid columns.
    grid->addLayout(lower, row++, 0, 1, 2);

    SpeedButton25 = new QToolButton(Panel1);
    SpeedButton25->setObjectName(QStringLiteral("SpeedButton25"));
    SpeedButton25->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    SpeedButton25->setToolTip(QStringLiteral("Restore to previous settings"));
    SpeedButton25->setAutoRaise(true);
    // The restore button sits in an extra third column of row 0, at the top right beside the note
    // values.
    grid->addWidget(SpeedButton25, 0, 2, Qt::AlignRight | Qt::AlignTop);
    Panel1->adjustSize();

    for (int i = 0; i < kRytmeOpsNoteButtons; ++i) {
        // A click goes to the model, which settles the new state. Mirror then rewrites every
        // control, because one click may change other buttons' Down or Enabled state. The
        // m_mirroring test ignores any signal raised while Mirror is writing.
        connect(NoteButtons[At(i)], &QToolButton::clicked, this, [this, i] {
            if (m_mirroring)
                return;
            m_model.ClickNoteButton(i);
            Mirror();
        });
    }
    for (int s = 0; s < kRytmeOpsTimeSignatures; ++s) {
        connect(TimeSignatureButtons[At(s)], &QToolButton::clicked, this, [this, s] {
            if (m_mirroring)
                return;
            m_model.ClickTimeSignature(s);
            Mirror();
        });
    }
    // toggled also fires when Mirror calls setChecked. Without the guard, Mirror would call
    // SetDotted again, and SetDotted leads back to Mirror.
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        if (m_mirroring)
            return;
        m_model.SetDotted(on);
        Mirror();
    });
    // These two handlers have no guard. While mirroring, they only store back the value Mirror has
    // just read from the model.
    connect(Pause3, &QCheckBox::toggled, this, [this](bool on) { m_model.Rests = on; });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_mirroring)
            m_model.Ties = on;
    });
    connect(CheckBox6, &QCheckBox::toggled, this, [this](bool on) { m_model.ShowSecondTime = on; });
    // The guard matters during Mirror. Lowering the maximum below the current value clamps it and
    // emits valueChanged before setValue runs, and that in-between value must not reach
    // m_model.Bars.
    connect(SpinEdit2, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_mirroring)
            m_model.Bars = value;
    });
    connect(SpinEdit3, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_mirroring)
            m_model.Corrections = value;
    });
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int value) {
        if (!m_mirroring)
            m_model.Tempo = value;
        // The label is updated even while mirroring, and it reads the model's tempo, not the
        // slider's value.
        Label51->setText(m_model.TempoText());
    });
    for (int i = 0; i < 3; ++i) {
        connect(RadioGroup1Items[At(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // toggled fires for the button turned off and for the one turned on. Only the one
            // turned on stores its index.
            if (on && !m_mirroring)
                m_model.Evaluation = i;
        });
    }
    connect(SpeedButton25, &QToolButton::clicked, this, [this] { SpeedButton25Click(); });
}

void TRytmeOps::MakePictures()
{
    // Drawn when the page is first shown: a page never opened draws nothing.
    if (m_picturesMade)
        return;
    // The flag is set first, so later shows return at once and the pictures are drawn only once.
    m_picturesMade = true;
    for (int v = 0; v < kRytmeOpsValues; ++v)
        SetPicture(NoteButtons[At(v)], Picture(RhythmValuePicture(v + 1)));
    for (int t = 0; t < kRytmeOpsTriplets; ++t)
        SetPicture(NoteButtons[At(kRytmeOpsValues + t)], Picture(RhythmTripletPicture(t + 2)));
    for (int s = 0; s < kRytmeOpsTimeSignatures; ++s)
        SetPicture(TimeSignatureButtons[At(s)], Picture(TimeSignaturePicture(s + 1)));
    Image3->setPixmap(Picture(RhythmValuePicture(3)));
    Panel1->adjustSize();
    // The panel is centred, with a floor of 0 so it is pinned to the top-left when the page is
    // smaller. A page 600 wide with a panel 500 wide gives x = 50; a page 400 wide gives x = 0.
    Panel1->move(std::max(0, (width() - Panel1->width()) / 2),
                 std::max(0, (height() - Panel1->height()) / 2));
}

void TRytmeOps::showEvent(QShowEvent* event)
{
    // Pictures are drawn before the base show, so the page first appears with its figures and
    // final size.
    MakePictures();
    QWidget::showEvent(event);
}

void TRytmeOps::Mirror()
{
    // The flag stays set for every write below, so the signal handlers leave the model untouched.
    m_mirroring = true;
    for (int i = 0; i < kRytmeOpsNoteButtons; ++i) {
        NoteButtons[At(i)]->setChecked(m_model.NoteButtons[At(i)].Down);
        NoteButtons[At(i)]->setEnabled(m_model.NoteButtons[At(i)].Enabled);
    }
    for (int s = 0; s < kRytmeOpsTimeSignatures; ++s)
        TimeSignatureButtons[At(s)]->setChecked(m_model.TimeSignatures[At(s)]);
    Pause3->setChecked(m_model.Rests);
    CheckBox1->setChecked(m_model.Ties);
    CheckBox1->setEnabled(m_model.TiesEnabled);
    CheckBox3->setChecked(m_model.Dotted);
    // The maximum is set before the value. With BarsMax 8 and Bars 8, setting the value first
    // would clamp it to the old maximum of 6.
    SpinEdit2->setMaximum(m_model.BarsMax);
    SpinEdit2->setValue(m_model.Bars);
    TrackBar1->setValue(m_model.Tempo);
    Label51->setText(m_model.TempoText());
    CheckBox6->setChecked(m_model.ShowSecondTime);
    CheckBox6->setVisible(m_model.ShowSecondTimeVisible);
    Label68->setVisible(m_model.CorrectionsVisible);
    SpinEdit3->setVisible(m_model.CorrectionsVisible);
    SpinEdit3->setValue(m_model.Corrections);
    RadioGroup1->setVisible(m_model.EvaluationVisible);
    // The clamp keeps a stray Evaluation inside the three buttons: a value of 5 checks Severe.
    RadioGroup1Items[At(std::clamp(m_model.Evaluation, 0, 2))]->setChecked(true);
    m_mirroring = false;
    // Controls shown or hidden for the kind change the panel's size: it keeps room for all.
    Panel1->adjustSize();
    Panel1->move(std::max(0, (width() - Panel1->width()) / 2),
                 std::max(0, (height() - Panel1->height()) / 2));
}

void TRytmeOps::LoadSetup(ExerciseKind kind)
{
    // The kind's settings are read from the current setup into the model, then shown.
    m_model.LoadSetup(m_setup.CurrentSetup, kind);
    Mirror();
}

void TRytmeOps::StoreSetup(ExerciseKind kind)
{
    // Only the model is written back, with no read from the controls. The handlers already keep
    // the model up to date.
    m_model.StoreSetup(m_setup.CurrentSetup, kind);
}

void TRytmeOps::SpeedButton25Click()
{
    // With no kind provider, or when it gives no kind, the click does nothing.
    const std::optional<ExerciseKind> kind = m_currentKind ? m_currentKind() : std::nullopt;
    if (!kind)
        return;
    // The model gets the saved setup, the current setup and the kind. Mirror then shows whatever
    // it restored.
    m_model.SpeedButton25Click(m_setup.SavedSetup, m_setup.CurrentSetup, *kind);
    Mirror();
}

void TRytmeOps::RegisterTexts(const TextSink& sink)
{
    // Keys take the form "RytmeOpsForm.<object name>", for example "RytmeOpsForm.Label48". Radio
    // items use "RytmeOpsForm.RadioGroup1[0]" and the tooltip uses
    // "RytmeOpsForm.SpeedButton25#hint". Each key goes to the sink with a setter it can call
    // later.
    const QString form = objectName() + u'.';
    const auto caption = [&](QWidget* widget, auto set) { sink(form + widget->objectName(), set); };
    for (const char* name : {"Label48", "Label3", "Label4", "Label49", "Label50", "Label5"}) {
        // A caption not found by name is skipped, not registered.
        if (auto* label = Panel1->findChild<QLabel*>(QString::fromLatin1(name)))
            caption(label, [label](const QString& text) { label->setText(text); });
    }
    caption(Label68, [this](const QString& text) { Label68->setText(text); });
    for (QCheckBox* box : {Pause3, CheckBox1, CheckBox3, CheckBox6})
        caption(box, [box](const QString& text) { box->setText(text); });
    caption(RadioGroup1, [this](const QString& text) { RadioGroup1->setTitle(text); });
    for (int i = 0; i < 3; ++i) {
        QRadioButton* item = RadioGroup1Items[At(i)];
        sink(form + QStringLiteral("RadioGroup1[%1]").arg(i),
             [item](const QString& text) { item->setText(text); });
    }
    sink(form + QStringLiteral("SpeedButton25#hint"),
         [this](const QString& text) { SpeedButton25->setToolTip(text); });
}

void TRytmeOps::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first, so width() and height() below are the new size.
    QWidget::resizeEvent(event);
    // The panel stays centred in the page.
    Panel1->adjustSize();
    Panel1->move(std::max(0, (width() - Panel1->width()) / 2),
                 std::max(0, (height() - Panel1->height()) / 2));
}

} // namespace pv
