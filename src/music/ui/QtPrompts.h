// The prompt service on real message boxes, input boxes and file dialogs.
#pragma once

#include "music/base/Prompts.h"

#include <QPointer>
#include <QWidget>

namespace pv {

// Implements the prompt interface with every box and dialog modal to the stored parent window.
class QtPrompts final : public IPrompts
{
public:
    /// parent: the window the boxes are modal to (may be null).
    explicit QtPrompts(QWidget* parent = nullptr) : m_parent(parent) {}
    // Lets the parent be set after construction, for example once the main window exists; prompts
    // shown afterwards use the new parent.
    void SetParent(QWidget* parent) { m_parent = parent; }

    void ShowError(const QString& text, const QString& caption) override;
    void ShowMessage(const QString& text) override;
    void ShowInfo(const QString& text, const QString& caption) override;
    void ShowNotice(const QString& text) override;
    PromptButton AskOkRetry(const QString& text, const QString& caption) override;
    PromptButton AskYesNo(const QString& text, const QString& caption) override;
    PromptButton AskYesNoCancel(const QString& text, const QString& caption) override;
    std::optional<QString> AskOpenFile(const QString& caption, const QString& folder,
                                       const QString& filter) override;
    std::optional<QString> AskSaveFile(const QString& caption, const QString& suggested,
                                       const QString& filter) override;
    std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                   const QString& initial) override;
    std::optional<QString> AskFolder(const FolderQuestion& question) override;

private:
    // A guarded pointer: once the parent widget is destroyed it reads as null, so later prompts
    // open with no parent instead of through a dangling pointer.
    QPointer<QWidget> m_parent;
};

} // namespace pv
