#pragma once

#include <QFileDialog>

class QLabel;

// The picture open dialog: Qt's own file dialog with a preview of the selected picture beside
// the file list.
class TPictureDialog : public QFileDialog {
    Q_OBJECT
public:
    TPictureDialog(QWidget *Parent, const QString &StartFolder);
    // The chosen file's full path, or the empty text when the player cancels.
    QString Execute();

private:
    void ShowPreview(const QString &FileName);
    QLabel *FPreview;
};
