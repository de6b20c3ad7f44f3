#pragma once

#include <QFileDialog>
#include <QImage>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <memory>

class QLabel;
class QTreeView;

// The picture open dialog: Qt's own file dialog with a preview of the selected picture beside
// the file list. The preview is decoded on a worker thread at about its own size, with the same
// checks and limits as an open, so the dialog answers every click at once; a later selection
// gives up the preview of an earlier one.
class PictureDialog : public QFileDialog {
    Q_OBJECT
public:
    PictureDialog(QWidget *parent, const QString &startFolder);
    // Gives up the preview under way and waits for its worker.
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
    QThreadPool m_decoder;
    std::shared_ptr<std::atomic<bool>> m_cancelPreview;
    std::uint64_t m_previews = 0;
    bool m_previewPending = false;
    QTreeView *m_details = nullptr; // the file list in its detail view
};
