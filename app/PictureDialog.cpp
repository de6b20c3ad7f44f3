#include "PictureDialog.h"

#include "Strings.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QTreeView>

namespace {

constexpr int previewSide = 200;
// Previews of larger pictures are skipped: the dialog must stay quick for any file.
constexpr qint64 previewPixelLimit = 100'000'000;

QString pictureFilter() {
    const QString all =
        QStringLiteral("%1 (*.jpg *.jpeg *.bmp *.ico *.emf *.wmf)").arg(text(sFilterAllPictures));
    return QStringList{all,
                       text(sFilterJpeg) + QStringLiteral(" (*.jpg)"),
                       text(sFilterJpeg) + QStringLiteral(" (*.jpeg)"),
                       text(sFilterBitmap) + QStringLiteral(" (*.bmp)"),
                       text(sFilterIcon) + QStringLiteral(" (*.ico)"),
                       text(sFilterEnhMetafile) + QStringLiteral(" (*.emf)"),
                       text(sFilterMetafile) + QStringLiteral(" (*.wmf)")}
        .join(QStringLiteral(";;"));
}

} // namespace

PictureDialog::PictureDialog(QWidget *parent, const QString &startFolder)
    : QFileDialog(parent, QString(), startFolder, pictureFilter()) {
    setObjectName("pictureDialog");
    setOption(QFileDialog::DontUseNativeDialog, true);
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setSizeGripEnabled(true);

    m_preview = new QLabel(this);
    m_preview->setObjectName("Preview");
    m_preview->setFixedSize(previewSide, previewSide);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    if (auto *Grid = qobject_cast<QGridLayout *>(layout()))
        Grid->addWidget(m_preview, 0, Grid->columnCount(), Grid->rowCount(), 1);
    connect(this, &QFileDialog::currentChanged, this, &PictureDialog::showPreview);
    fitColumns();
    // Room for the file list's columns beside the preview, within the screen.
    QSize size = sizeHint().expandedTo(QSize(960, 460));
    if (const QScreen *screen = parent ? parent->screen() : this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
}

// The size, type and date of each file are read whole, whatever the font and the scale; the
// name takes the room they leave, and a long one loses its middle, not its extension.
void PictureDialog::fitColumns() {
    auto *details = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!details)
        return;
    details->setTextElideMode(Qt::ElideMiddle);
    QHeaderView *header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

QString PictureDialog::execute() {
    if (exec() != QDialog::Accepted || selectedFiles().isEmpty())
        return QString();
    return selectedFiles().constFirst();
}

void PictureDialog::showPreview(const QString &fileName) {
    m_preview->clear();
    if (!QFileInfo(fileName).isFile())
        return;
    QImageReader reader(fileName);
    const QSize size = reader.size();
    if (!size.isValid() || qint64(size.width()) * size.height() > previewPixelLimit)
        return;
    reader.setScaledSize(size.scaled(previewSide, previewSide, Qt::KeepAspectRatio));
    const QImage preview = reader.read();
    if (!preview.isNull())
        m_preview->setPixmap(QPixmap::fromImage(preview));
}
