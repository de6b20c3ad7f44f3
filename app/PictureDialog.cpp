#include "PictureDialog.h"

#include "PictureLoader.h"
#include "Strings.h"

#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QThreadPool>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int previewSide = 200;
// The name column is never narrower than this many characters of the list's font.
constexpr int minNameCharacters = 24;

// The filter name of each kind Qt's plugins decode for the game.
StringId filterName(const QByteArray &format) {
    if (format == "png")
        return sFilterPng;
    if (format == "gif")
        return sFilterGif;
    if (format == "webp")
        return sFilterWebp;
    return sFilterTiff;
}

// The kinds the game has always listed, in their order, then those Qt's installed plugins
// decode, each after the others.
QString pictureFilter() {
    QStringList patterns{QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"),
                         QStringLiteral("*.bmp"), QStringLiteral("*.ico"),
                         QStringLiteral("*.emf"), QStringLiteral("*.wmf")};
    QStringList extra;
    for (const PictureKind &kind : pluginPictureKinds()) {
        QStringList own;
        for (const QString &extension : kind.extensions)
            own.append(QStringLiteral("*.") + extension);
        patterns += own;
        extra.append(text(filterName(kind.format)) + QStringLiteral(" (%1)").arg(own.join(' ')));
    }
    const QString all =
        QStringLiteral("%1 (%2)").arg(text(sFilterAllPictures), patterns.join(QLatin1Char(' ')));
    return (QStringList{all, text(sFilterJpeg) + QStringLiteral(" (*.jpg)"),
                        text(sFilterJpeg) + QStringLiteral(" (*.jpeg)"),
                        text(sFilterBitmap) + QStringLiteral(" (*.bmp)"),
                        text(sFilterIcon) + QStringLiteral(" (*.ico)"),
                        text(sFilterEnhMetafile) + QStringLiteral(" (*.emf)"),
                        text(sFilterMetafile) + QStringLiteral(" (*.wmf)")} +
            extra)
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
    m_preview->setAccessibleName(tr("Preview of the chosen picture"));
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

PictureDialog::~PictureDialog() {
    if (m_cancelPreview)
        m_cancelPreview->store(true);
}

namespace {

// Previews decode one at a time, for every dialog: the one given up stops at its next read (or,
// for a JPEG, after its reduced decode), and the next starts then. Never destroyed, so that no
// dialog or exit waits for a preview nobody wants any more.
QThreadPool &previewDecoder() {
    static QThreadPool *pool = [] {
        auto *made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return *pool;
}

} // namespace

void PictureDialog::showPreview(const QString &fileName) {
    m_preview->clear();
    if (m_cancelPreview)
        m_cancelPreview->store(true);
    m_cancelPreview.reset();
    const std::uint64_t serial = ++m_previews;
    if (!QFileInfo(fileName).isFile()) {
        m_previewPending = false;
        emit previewShown();
        return;
    }
    m_previewPending = true;
    const auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancelPreview = cancelled;
    // The game's own loader, with its checks and limits: a forged file is refused as quickly as
    // the game refuses it, and the preview never shows a picture the game would not open.
    const std::shared_ptr<PreviewRelay> relay(new PreviewRelay,
                                              [](PreviewRelay *gone) { gone->deleteLater(); });
    connect(relay.get(), &PreviewRelay::decoded, this, &PictureDialog::previewDecoded,
            Qt::QueuedConnection);
    previewDecoder().start([relay, serial, fileName, cancelled] {
        if (cancelled->load())
            return;
        QImage preview;
        try {
            preview = loadPicturePreview(fileName, previewSide, cancelled.get());
        } catch (const PictureError &) {
        } catch (const std::bad_alloc &) {
        }
        if (!cancelled->load())
            emit relay->decoded(serial, preview);
    });
}

void PictureDialog::previewDecoded(std::uint64_t serial, const QImage &preview) {
    if (serial != m_previews)
        return; // a later selection took its place
    m_previewPending = false;
    m_cancelPreview.reset();
    if (!preview.isNull())
        m_preview->setPixmap(QPixmap::fromImage(preview));
    emit previewShown();
}
