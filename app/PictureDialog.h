#pragma once

#include <QFileDialog>
#include <QImage>

#include <atomic>
#include <cstdint>
#include <memory>

class QLabel;
class QTreeView;

// Brings a preview back from its worker thread. It lives on the GUI thread and outlives the
// dialog as long as a worker holds it, so a dialog closed meanwhile is never waited for nor
// called: its connection simply ends with it.
class PreviewRelay : public QObject {
    Q_OBJECT
signals:
    void decoded(std::uint64_t serial, const QImage &preview);
};

// The picture open dialog: Qt's own file dialog with a preview of the selected picture beside
// the file list. The preview is decoded on a worker thread at about its own size, with the same
// checks and limits as an open, so the dialog answers every click at once; a later selection
// gives up the preview of an earlier one.
class PictureDialog : public QFileDialog {
    Q_OBJECT
public:
    PictureDialog(QWidget *parent, const QString &startFolder);
    // Gives up the preview under way, without waiting for it: the open chosen starts at once.
    ~PictureDialog() override;
    // Whether a preview is being decoded (the tests wait for it).
    bool previewPending() const { return m_previewPending; }

    // The chosen file's full path, or the empty text when the player cancels.
    QString execute();

signals:
    // The preview of the selected file is shown, or known to be none.
    void previewShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fitColumns();
    void fitNameColumn();
    void showPreview(const QString &fileName);
    void previewDecoded(std::uint64_t serial, const QImage &preview);
    QLabel *m_preview;
    std::shared_ptr<std::atomic<bool>> m_cancelPreview;
    std::uint64_t m_previews = 0;
    bool m_previewPending = false;
    QTreeView *m_details = nullptr; // the file list in its detail view
};
