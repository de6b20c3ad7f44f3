#pragma once

#include <QFileDialog>

class QLabel;
class QTreeView;

// The picture open dialog: Qt's own file dialog with a preview of the selected picture beside
// the file list.
class PictureDialog : public QFileDialog {
    Q_OBJECT
public:
    PictureDialog(QWidget *parent, const QString &startFolder);
    // The chosen file's full path, or the empty text when the player cancels.
    QString execute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
    void fitNameColumn();
    void showPreview(const QString &fileName);
    QLabel *m_preview;
    QTreeView *m_details = nullptr; // the file list in its detail view
};
