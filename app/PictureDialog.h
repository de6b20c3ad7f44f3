#pragma once

#include <QFileDialog>

class QLabel;

// The picture open dialog: Qt's own file dialog with a preview of the selected picture beside
// the file list.
class PictureDialog : public QFileDialog {
    Q_OBJECT
public:
    PictureDialog(QWidget *parent, const QString &startFolder);
    // The chosen file's full path, or the empty text when the player cancels.
    QString execute();

private:
    void fitColumns();
    void showPreview(const QString &fileName);
    QLabel *m_preview;
};
