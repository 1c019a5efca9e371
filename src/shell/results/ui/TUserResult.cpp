// The results view's widgets over its model.
#include "shell/results/ui/TUserResult.h"

#include "shell/results/ui/ScoreCellPainter.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace pv {

/// The grid's rows and columns as the model has them; row 0 of the model is the header.
class ResultsTableModel final : public QAbstractTableModel
{
public:
    // Holds a reference to the view model, not a copy, so every count and cell below is read live
    // from the model that TUserResult owns.
    explicit ResultsTableModel(ResultsViewModel& model, QObject* parent)
        : QAbstractTableModel(parent), m_model(model)
    {
    }
    // Passes no row or column ranges: after a reset each attached view rereads all counts, titles
    // and cells. Callers change the view model first and reset afterwards.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The view model counts its header as row 0, so the table has one row fewer. For example,
        // 5 view-model rows give 4 table rows. A valid parent means a child index, and this flat
        // table gives those no rows.
        return parent.isValid() ? 0 : m_model.RowCount() - 1;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_model.ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only display text is offered. Table row r reads view-model row r + 1, so table row 0 is
        // the first result under the header.
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const ResultCell cell = m_model.Cell(index.row() + 1, index.column());
        // A score cell reads as right over asked. For example, Right 7 and Asked 10 give "7/10".
        if (cell.IsScore)
            return QStringLiteral("%1/%2").arg(cell.Right).arg(cell.Asked);
        return cell.Text;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_model.ColumnTitle(section);
        // Vertical sections and the other roles fall back to the base class's defaults.
        return QAbstractTableModel::headerData(section, orientation, role);
    }

private:
    ResultsViewModel& m_model;
};

namespace {

/// Draws the data cells: white, black text 3 and 2 pixels in, score cells with their bars.
class ResultCellDelegate final : public QStyledItemDelegate
{
public:
    ResultCellDelegate(const ResultsViewModel& model, QObject* parent)
        : QStyledItemDelegate(parent), m_model(model)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The style's own drawing is replaced entirely. The white fill, the font and the pen are
        // set here, and save/restore hands the next cell an untouched painter.
        painter->save();
        painter->fillRect(option.rect, Qt::white);
        painter->setFont(option.font);
        // The same one-row offset as in data(): table row 0 is view-model row 1.
        const ResultCell cell = m_model.Cell(index.row() + 1, index.column());
        if (cell.IsScore) {
            DrawScoreCell(*painter, m_model.Kind(), cell.Right, cell.Asked, option.rect,
                          cell.WithText);
        } else {
            painter->setPen(Qt::black);
            // The text is inset 3 pixels left, 2 top and 2 right, and elided to the cell width
            // less those 5 pixels, so an ellipsis ends inside the inset.
            painter->drawText(
                option.rect.adjusted(3, 2, -2, 0),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                option.fontMetrics.elidedText(cell.Text, Qt::ElideRight, option.rect.width() - 5));
        }
        painter->restore();
    }

private:
    const ResultsViewModel& m_model;
};

} // namespace

/// The header strip's score bar on light grey.
class ScoreBarBox final : public QWidget
{
public:
    ScoreBarBox(const ResultsViewModel& model, QWidget* parent) : QWidget(parent), m_model(model)
    {
        setObjectName(QStringLiteral("PaintBox1"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The bar is drawn over a light grey fill, unlike the white data cells.
        painter.fillRect(rect(), QColor(192, 192, 192));
        const ResultsHeader header = m_model.Header();
        // The header's totals are 32-bit but are handed on as 16-bit counts. Clamping draws a sum
        // of 70000 as 65535 instead of letting it wrap to 4464.
        const auto clamp16 = [](std::uint32_t v) {
            return static_cast<std::uint16_t>(std::min<std::uint32_t>(v, 65535));
        };
        DrawScoreCell(painter, m_model.Kind(), clamp16(header.Right), clamp16(header.Asked), rect(),
                      true);
    }

private:
    const ResultsViewModel& m_model;
};

namespace {

// FitToFont raises the header strip above this height when the label font needs more room.
constexpr int kLeastHeaderHeight = 30;
constexpr int kScoreBarWidth = 170;
// When the user choice is shown, FormActivate starts the strip's texts at least 10 pixels to the
// right of this width.
constexpr int kUserChoiceWidth = 150;

// Toggles are checkable and text-only. ApplyToggles sets their checked state from the model, and
// ToggleClicked reads it back.
QToolButton* Toggle(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

QLabel* HeaderLabel(QWidget* parent, const char* name, const QString& text = {})
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

} // namespace

// Widgets are built top to bottom: the header strip, the toggle row, then the grid. The header
// strip has no layout; FormActivate places its widgets by hand.
TUserResult::TUserResult(ResultsViewSources sources, QWidget* parent)
    : QWidget(parent), m_model(std::move(sources))
{
    setObjectName(QStringLiteral("UserResultForm"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("Panel1"));
    ComboBox1 = new QComboBox(m_header);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The user choice stays hidden until SetUserChooser shows it.
    ComboBox1->hide();
    Label4 = HeaderLabel(m_header, "Label4");
    QFont periodFont = Label4->font();
    periodFont.setBold(true);
    periodFont.setItalic(true);
    Label4->setFont(periodFont);
    Label1 = HeaderLabel(m_header, "Label1", QStringLiteral("Exercise time:"));
    Label3 = HeaderLabel(m_header, "Label3");
    Label2 = HeaderLabel(m_header, "Label2", QStringLiteral("Score:"));
    Label5 = HeaderLabel(m_header, "Label5", QStringLiteral("Answer time:"));
    Label6 = HeaderLabel(m_header, "Label6");
    m_paintBox1 = new ScoreBarBox(m_model, m_header);
    // Three sunken vertical lines separate the strip's groups and are placed by FormActivate.
    for (int i = 0; i < 3; ++i) {
        m_bevels[i] = new QFrame(m_header);
        m_bevels[i]->setObjectName(QStringLiteral("Bevel%1").arg(i + 1));
        m_bevels[i]->setFrameShape(QFrame::VLine);
        m_bevels[i]->setFrameShadow(QFrame::Sunken);
    }
    layout->addWidget(m_header);

    m_toggles = new QWidget(this);
    m_toggles->setObjectName(QStringLiteral("Panel2"));
    auto* toggles = new QHBoxLayout(m_toggles);
    toggles->setContentsMargins(4, 0, 4, 2);
    toggles->setSpacing(2);
    SpeedButton1 = Toggle(m_toggles, "SpeedButton1", QStringLiteral("Time"));
    SpeedButton2 = Toggle(m_toggles, "SpeedButton2", QStringLiteral("Duration"));
    SpeedButton6 = Toggle(m_toggles, "SpeedButton6", QStringLiteral("Answer time"));
    SpeedButton3 = Toggle(m_toggles, "SpeedButton3", QStringLiteral("Level name"));
    SpeedButton4 = Toggle(m_toggles, "SpeedButton4", QStringLiteral("Details"));
    SpeedButton5 = Toggle(m_toggles, "SpeedButton5", QStringLiteral("+"));
    for (QToolButton* button :
         {SpeedButton1, SpeedButton2, SpeedButton6, SpeedButton3, SpeedButton4, SpeedButton5}) {
        toggles->addWidget(button);
        // Every toggle calls the same handler, which sends all six states to the model at once.
        connect(button, &QToolButton::clicked, this, [this] { ToggleClicked(); });
    }
    toggles->addStretch(1);
    layout->addWidget(m_toggles);

    m_table = new ResultsTableModel(m_model, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DrawGrid1"));
    m_grid->setModel(m_table);
    // Both the table model and the delegate read m_model directly. The delegate is parented to the
    // grid, which deletes it.
    m_grid->setItemDelegate(new ResultCellDelegate(m_model, m_grid));
    m_grid->verticalHeader()->hide();
    // Rows have a fixed height, which FitToFont sets from the grid's font.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setShowGrid(true);
    m_grid->setWordWrap(false);
    layout->addWidget(m_grid, 1);
    // This signal also fires for widths the program sets. SectionResized tells those apart by
    // m_settingWidths.
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this] { SectionResized(); });
    // The title row and the cells may have fonts of their own: a column fits the wider. The
    // header makes room for its titles in bold, for the section it highlights.
    m_model.SetTextWidth([this](const QString& text) {
        QFont title = m_grid->horizontalHeader()->font();
        title.setBold(true);
        return std::max(m_grid->fontMetrics().horizontalAdvance(text),
                        QFontMetrics(title).horizontalAdvance(text));
    });
    // The header height must be known before the first FormActivate, which places every strip
    // widget at that height.
    FitToFont();
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { UserChosen(index); });

    // The grid gets its columns and the strip its places before any Fill.
    SetColumns();
    FormActivate();
}

TUserResult::~TUserResult() = default;

void TUserResult::Fill(int kind, double fromDate)
{
    // The model is filled first, so the toggles, the user list and the header figures all read the
    // new data. FormActivate then refits the strip to the new figures' widths.
    m_model.Fill(kind, fromDate);
    ApplyToggles();
    FillUsers();
    const ResultsHeader header = m_model.Header();
    Label3->setText(header.ExerciseTime);
    Label6->setText(header.AnswerTime);
    FormActivate();
    // This brings the newest results into view, since the rows run oldest to newest.
    m_grid->scrollToBottom();
    update();
}

void TUserResult::SelectLastRow()
{
    // An empty table gives -1 here, and nothing is selected.
    const int last = m_table->rowCount() - 1;
    if (last >= 0)
        m_grid->selectRow(last);
}

void TUserResult::SetColumns()
{
    m_model.SetColumns();
    ApplyToggles();
}

void TUserResult::ApplyToggles()
{
    const ResultToggles toggles = m_model.Toggles();
    SpeedButton1->setChecked(toggles.Down.Time);
    SpeedButton2->setChecked(toggles.Down.Duration);
    SpeedButton6->setChecked(toggles.Down.AnswerTime);
    SpeedButton3->setChecked(toggles.Down.LevelName);
    SpeedButton4->setChecked(toggles.Down.Details);
    SpeedButton5->setChecked(toggles.Down.Counts);
    // Details shows only when the caller allows item buttons and the model's kind has item
    // columns. "+" also needs the counts to be visible, and it may show while disabled.
    const bool details = m_itemButtonsAllowed && toggles.DetailsVisible;
    SpeedButton4->setVisible(details);
    SpeedButton5->setVisible(details && toggles.CountsVisible);
    SpeedButton5->setEnabled(toggles.CountsEnabled);
    // The reset comes before the section resizes, so the header already has the new column count.
    m_table->Reset();
    // These resizes are the program's, not the user's. The flag keeps SectionResized from storing
    // them back into the model as user widths.
    m_settingWidths = true;
    for (int c = 0; c < m_model.ColumnCount(); ++c)
        m_grid->horizontalHeader()->resizeSection(c, m_model.ColumnWidth(c));
    m_settingWidths = false;
    // A new table keeps the newest result selected.
    SelectLastRow();
}

void TUserResult::ToggleClicked()
{
    // The fields are in the model's order (time, duration, answer time, level name, details,
    // counts), which is not the buttons' numbering. ApplyToggles then shows whatever state the
    // model settled on.
    m_model.ToggleClick(ResultToggleStates{SpeedButton1->isChecked(), SpeedButton2->isChecked(),
                                           SpeedButton6->isChecked(), SpeedButton3->isChecked(),
                                           SpeedButton4->isChecked(), SpeedButton5->isChecked()});
    ApplyToggles();
}

void TUserResult::SectionResized()
{
    // Widths set by the program come back through sectionResized and are ignored here.
    if (m_settingWidths)
        return;
    std::vector<int> widths;
    for (int c = 0; c < m_model.ColumnCount(); ++c)
        widths.push_back(m_grid->horizontalHeader()->sectionSize(c));
    // The model gets every width at once and may make other columns follow the dragged one.
    m_model.ColumnsResized(widths);
    // One width for every item column.
    m_settingWidths = true;
    for (int c = 0; c < m_model.ColumnCount(); ++c) {
        // Only sections whose width the model changed are resized, so the dragged section is not
        // set again.
        if (m_grid->horizontalHeader()->sectionSize(c) != m_model.ColumnWidth(c))
            m_grid->horizontalHeader()->resizeSection(c, m_model.ColumnWidth(c));
    }
    m_settingWidths = false;
}

void TUserResult::SetItemButtonsVisible(bool on)
{
    // The flag is applied at once, so the item toggles show or hide without waiting for the next
    // Fill.
    m_itemButtonsAllowed = on;
    ApplyToggles();
}

void TUserResult::SetUserChooser(bool shown, int panelLeft)
{
    // panelLeft applies only while the choice is shown. FormActivate then starts the strip at
    // max(panelLeft, 160).
    m_userChooserShown = shown;
    m_panelLeft = panelLeft;
    ComboBox1->setVisible(shown);
    FormActivate();
}

void TUserResult::SetPeriodLabel(const QString& text)
{
    // The model keeps the period text as well as the label.
    m_model.PeriodLabel = text;
    Label4->setText(text);
    FormActivate();
}

void TUserResult::SetExerciseTimeLabel(const QString& text)
{
    Label3->setText(text);
    FormActivate();
}

void TUserResult::FillUsers()
{
    // Clearing and refilling the box change its current index, first to -1 and then to 0. The flag
    // keeps UserChosen from treating those changes as the user's choice.
    m_fillingUsers = true;
    ComboBox1->clear();
    for (const ResultsUserEntry& entry : m_model.Users())
        ComboBox1->addItem(entry.Name);
    ComboBox1->setCurrentIndex(m_model.ShownUserIndex());
    m_fillingUsers = false;
}

void TUserResult::UserChosen(int index)
{
    // -1 comes from an empty box; choosing the user already shown changes nothing.
    if (m_fillingUsers || index < 0 || index == m_model.ShownUserIndex())
        return;
    m_model.ChooseUser(index);
    // Kind 0 and date -1.0 keep the kind and the date shown, so only the user changes.
    Fill(0, -1.0);
}

void TUserResult::FormActivate()
{
    const auto width = [](const QLabel* label) {
        return label->fontMetrics().horizontalAdvance(label->text());
    };
    const int top = 0;
    if (m_userChooserShown)
        ComboBox1->setGeometry(4, (m_headerHeight - 24) / 2, kUserChoiceWidth, 24);
    HeaderStripWidths widths;
    // Without the user choice, the strip's texts start 6 pixels in.
    widths.Start = m_userChooserShown ? std::max(m_panelLeft, kUserChoiceWidth + 10) : 6;
    widths.Period = width(Label4);
    widths.ExerciseTimeCaption = width(Label1);
    widths.ExerciseTime = width(Label3);
    widths.ScoreCaption = width(Label2);
    widths.ScoreBar = kScoreBarWidth;
    widths.AnswerTimeCaption = width(Label5);
    // Label6 is placed last, from its own text width. No width after it enters the strip's
    // computed places.
    const HeaderStripPlaces places = LayOutHeaderStrip(widths);
    const auto place = [this, top](QWidget* w, int left, int wide) {
        // Each label fills the strip's full height. A zero width becomes 1, so an empty label
        // still gets a valid geometry.
        w->setGeometry(left, top, std::max(wide, 1), m_headerHeight);
    };
    place(Label4, places.Period, widths.Period + 2);
    place(m_bevels[0], places.Bevel1, 2);
    place(Label1, places.ExerciseTimeCaption, widths.ExerciseTimeCaption + 2);
    place(Label3, places.ExerciseTime, widths.ExerciseTime + 2);
    place(m_bevels[1], places.Bevel2, 2);
    place(Label2, places.ScoreCaption, widths.ScoreCaption + 2);
    // The bar is inset 4 pixels top and bottom. For example, a 30-pixel strip gives a bar 22 high
    // at y 4.
    m_paintBox1->setGeometry(places.ScoreBar, 4, kScoreBarWidth, m_headerHeight - 8);
    place(m_bevels[2], places.Bevel3, 2);
    place(Label5, places.AnswerTimeCaption, widths.AnswerTimeCaption + 2);
    place(Label6, places.AnswerTime, width(Label6) + 2);
    // Repaints the bar with the header totals the model holds now.
    m_paintBox1->update();
}

void TUserResult::FitToFont()
{
    // For example, a font 16 pixels high keeps the 30 minimum, and 24 pixels gives 34.
    m_headerHeight = std::max(kLeastHeaderHeight, Label1->fontMetrics().height() + 10);
    m_header->setFixedHeight(m_headerHeight);
    // Rows are the grid font's height plus 6, with a fixed size, since the vertical header's
    // sections do not resize themselves.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
}

void TUserResult::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // A larger program font widens the texts: the columns and rows grow to hold them.
    FitToFont();
    SetColumns();
    FormActivate();
}

void TUserResult::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The strip has no layout, so each resize places its widgets again.
    FormActivate();
}

void TUserResult::RegisterTextTargets(const TextSink& sink)
{
    // Keys take the form "<object name>.<target>", for example "UserResultForm.ResultColumns[0]".
    const QString form = objectName();
    for (int i = 0; i < kBaseResultColumns; ++i) {
        sink(form + QStringLiteral(".ResultColumns[%1]").arg(i), [this, i](const QString& text) {
            m_model.SetTitle(i, text);
            // A new title can widen its column. ApplyToggles reapplies the widths the model now
            // gives.
            m_table->Reset();
            ApplyToggles();
        });
    }
    // Only these five buttons are announced; "+" keeps its text.
    const std::pair<QToolButton*, const char*> buttons[] = {{SpeedButton1, "SpeedButton1"},
                                                            {SpeedButton2, "SpeedButton2"},
                                                            {SpeedButton3, "SpeedButton3"},
                                                            {SpeedButton4, "SpeedButton4"},
                                                            {SpeedButton6, "SpeedButton6"}};
    for (const auto& [button, name] : buttons) {
        sink(form + QLatin1Char('.') + QString::fromLatin1(name),
             [this, target = button](const QString& text) {
                 target->setText(text);
                 // A new caption changes the strip's widths, so the strip is placed again.
                 FormActivate();
             });
    }
    // Label3, Label4 and Label6 are not announced: their texts come from the data and the
    // statistics period.
    const std::pair<QLabel*, const char*> labels[] = {
        {Label1, "Label1"}, {Label2, "Label2"}, {Label5, "Label5"}};
    for (const auto& [label, name] : labels) {
        sink(form + QLatin1Char('.') + QString::fromLatin1(name),
             [this, target = label](const QString& text) {
                 target->setText(text);
                 FormActivate();
             });
    }
}

} // namespace pv
