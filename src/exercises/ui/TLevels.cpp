// The setup chooser's window: layout, activation and the button handlers.
#include "exercises/ui/TLevels.h"

#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace pv {

// Builds the controls, names them, lays them out and wires every handler. The model keeps the
// prompts and the loader, and the loader's result decides the dialog's result.
TLevels::TLevels(IPrompts& prompts, SetupLoader loader, QWidget* parent)
    : QDialog(parent), m_model(prompts, std::move(loader))
{
    setWindowTitle(QStringLiteral("Choose an exercise setup"));
    setModal(true);

    Label2 = new QLabel(QStringLiteral("Exercise setups:"), this);
    ListBox2 = new QListWidget(this);
    ListBox2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox2->setMinimumSize(220, 220);
    Label2->setBuddy(ListBox2);
    Label1 = new QLabel(QStringLiteral("* = your own files"), this);
    Label1->hide();

    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setDefault(true);
    BitBtn3 = new QPushButton(QStringLiteral("Cancel"), this);
    BitBtn4 = new QPushButton(QStringLiteral("&Help"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Other..."), this);
    // The language file reaches the controls by these names.
    const std::pair<QWidget*, const char*> names[] = {
        {Label2, "Label2"},   {ListBox2, "ListBox2"}, {Label1, "Label1"},  {BitBtn1, "BitBtn1"},
        {BitBtn3, "BitBtn3"}, {BitBtn4, "BitBtn4"},   {BitBtn2, "BitBtn2"}};
    // Each control gets its name as its object name, so the language file can look the control up
    // by that name.
    for (const auto& [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));
    // F1 in the dialog opens the topic its Help button opens.
    setProperty("helpContext", kHelpContext);

    auto* left = new QVBoxLayout;
    left->addWidget(Label2);
    left->addWidget(ListBox2, 1);
    left->addWidget(Label1);
    auto* right = new QVBoxLayout;
    // The right column starts one label height plus one layout spacing down, so OK lines up with
    // the top of the list rather than with the label above it.
    right->addSpacing(Label2->sizeHint().height() + left->spacing());
    right->addWidget(BitBtn1);
    right->addWidget(BitBtn3);
    right->addWidget(BitBtn4);
    right->addStretch(1);
    right->addWidget(BitBtn2);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(right);

    connect(ListBox2, &QListWidget::itemClicked, this, [this] { ListBox2Click(); });
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { ListBox2DblClick(); });
    // Every change of the selection (mouse, keyboard, a Ctrl+click that clears it) reaches the
    // model, and OK follows the model's rule.
    connect(ListBox2, &QListWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // Cancel goes through reject, the same path that Escape and the close box take, so it too ends
    // with NotLoaded.
    connect(BitBtn3, &QPushButton::clicked, this, [this] { reject(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
}

// Wraps the setup commands in a loader through LoadThrough and then builds the dialog as the first
// constructor does.
TLevels::TLevels(IPrompts& prompts, SetupOperations& operations, QWidget* parent)
    : TLevels(prompts, LoadThrough(operations), parent)
{
}

void TLevels::SetFolders(const QString& listFolder, const QString& programFolder,
                         const QString& setupFolder)
{
    m_listFolder = listFolder;
    m_programFolder = programFolder;
    m_setupFolder = setupFolder;
}

// Centres the dialog on the primary screen's free area and then fills the list. If there is no
// primary screen, the dialog is not moved, but the list is still read.
void TLevels::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormActivate();
}

void TLevels::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // Only an activation change reads the list again, and only while the dialog is visible and
    // active. A first show can therefore list the folders twice: once here and once from
    // showEvent.
    if (event->type() == QEvent::ActivationChange && isVisible() && isActiveWindow())
        FormActivate();
}

void TLevels::FormActivate()
{
    // The list is cleared before the model lists the folders again, so each row index stays equal
    // to its entry's index in the model.
    ListBox2->clear();
    m_model.Activate(m_listFolder, m_programFolder);
    for (const SetupEntry& entry : m_model.Entries()) {
        const QString shown =
            entry.Own ? QStringLiteral("* ") + entry.DisplayName : entry.DisplayName;
        auto* item = new QListWidgetItem(shown, ListBox2);
        item->setToolTip(QDir::toNativeSeparators(entry.FilePath));
    }
    // Both calls are needed to leave no current row and no selection. SelectionChanged then hands
    // -1 to the model, which is how OK ends up off.
    ListBox2->setCurrentRow(-1);
    ListBox2->clearSelection();
    // The mark of the user's own setups is explained only where there are some.
    Label1->setVisible(m_model.HasOwnEntries());
    SelectionChanged();
}

void TLevels::SelectionChanged()
{
    // The row is the entry's index: the list shows the entries in the model's order.
    const QList<QListWidgetItem*> selected = ListBox2->selectedItems();
    // No selected item, or more than one, both count as no choice (-1).
    m_model.Select(selected.size() == 1 ? ListBox2->row(selected.front()) : -1);
    BitBtn1->setEnabled(m_model.OkEnabled());
}

void TLevels::ListBox2Click()
{
    SelectionChanged();
    // OK takes the focus only when the model allows it, so Enter then confirms the clicked entry.
    if (m_model.OkEnabled())
        BitBtn1->setFocus(Qt::OtherFocusReason);
}

void TLevels::ListBox2DblClick()
{
    BitBtn1Click();
}

void TLevels::BitBtn1Click()
{
    // A double click on an entry the model refuses does nothing, because it goes through this same
    // check.
    if (!m_model.OkEnabled())
        return;
    // The dialog hides before the loader runs. An empty result from LoadSelected becomes
    // NotLoaded.
    hide();
    Finish(m_model.LoadSelected().value_or(LevelsResult::NotLoaded));
}

void TLevels::BitBtn2Click()
{
    // If no setup folder is set, the open dialog starts in the program folder.
    const QString folder = m_setupFolder.isEmpty() ? m_programFolder : m_setupFolder;
    const std::optional<QString> fileName = m_model.AskOtherFile(folder);
    // If the open dialog is cancelled, the chooser stays open and nothing is loaded.
    if (!fileName)
        return;
    hide();
    Finish(m_model.LoadFile(*fileName));
}

void TLevels::BitBtn4Click()
{
    // Without a help viewer set, the Help button does nothing.
    if (m_help)
        m_help(kHelpContext);
}

void TLevels::reject()
{
    // Goes through Finish instead of QDialog::reject, so the modal result is NotLoaded as an int.
    Finish(LevelsResult::NotLoaded);
}

void TLevels::Finish(LevelsResult result)
{
    hide();
    // The result enum is cast to int for done(); whoever reads the exec() result has to cast it
    // back to LevelsResult.
    done(static_cast<int>(result));
}

} // namespace pv
