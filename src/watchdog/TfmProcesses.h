#pragma once

#include <QDialog>

#include <memory>

class ProcessSource;
class WindowSource;
class QTreeWidget;

// "Running Applications": the running processes, to take one's executable into the editor.
class TfmProcesses : public QDialog {
    Q_OBJECT
public:
    TfmProcesses(std::shared_ptr<ProcessSource> processes, std::shared_ptr<WindowSource> windows,
                 QWidget *parent = nullptr);

    void RefreshProcessList();

    QTreeWidget *lvProcesses;
    QString SelectedFile;  // the chosen executable's full path; empty after Cancel

    enum Role { ExePathRole = Qt::UserRole, PidRole };

    // Cancel, Escape and the close button alike: nothing chosen.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void selectAndClose();

    std::shared_ptr<ProcessSource> m_processes;
    std::shared_ptr<WindowSource> m_windows;
};
