#include "PictureDialog.h"

#include "Strings.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int previewSide = 200;
// The name column is never narrower than this many characters of the list's font.
constexpr int minNameCharacters = 24;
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
// name takes the room they leave, but never less than a usual file name needs (the list then
// scrolls across), and a long one loses its middle, not its extension.
void PictureDialog::fitColumns() {
    m_details = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!m_details)
        return;
    m_details->setTextElideMode(Qt::ElideMiddle);
    QHeaderView *header = m_details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Interactive);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    connect(header, &QHeaderView::sectionResized, this, [this](int column) {
        if (column != 0)
            fitNameColumn();
    });
    m_details->viewport()->installEventFilter(this);
}

void PictureDialog::fitNameColumn() {
    QHeaderView *header = m_details->header();
    int others = 0;
    for (int column = 1; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            others += header->sectionSize(column);
    const int least = m_details->fontMetrics().averageCharWidth() * minNameCharacters;
    header->resizeSection(0, std::max(least, m_details->viewport()->width() - others));
}

bool PictureDialog::eventFilter(QObject *watched, QEvent *event) {
    if (m_details && watched == m_details->viewport() && event->type() == QEvent::Resize)
        fitNameColumn();
    return QFileDialog::eventFilter(watched, event);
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
