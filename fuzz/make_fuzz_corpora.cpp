// Makes the seed corpora of the fuzz harnesses: small, valid or nearly valid files of each kind,
// chosen so the fuzzer starts from every branch of the loaders (each bitmap depth and
// compression, baseline and progressive JPEG, settings of every kind, saved games of numbers and
// of a picture, with their histories). Run by
// scripts/make_fuzz_corpora.sh; the output is committed under fuzz/corpus/, so a run gives the
// same bytes each time.

#include "SavedGame.h"
#include "SlideRules.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include <jpeglib.h>

namespace {

// Set once by main from its one argument before any seed is made; save puts each corpus in its own
// subfolder of it.
QString outRoot;

// Makes the corpus folder if needed and replaces any file of that name. A failed open or a short
// write ends the whole run with status 1 rather than leaving a seed missing.
void save(const QString &corpus, const QString &name, const QByteArray &bytes) {
    const QString folder = outRoot + QLatin1Char('/') + corpus;
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
        std::exit(1);
    }
}

// --- Score files ---

struct Result {
    // The fields of one best result, in the order scoreRow writes them after the player.
    QByteArray player;
    double solvedAt;
    quint16 moves, hours, minutes, seconds;
};

// One score row: the name padded or cut to 50 bytes, columns and rows as 16-bit values, then two
// results of a 20-byte player, an 8-byte double and four 16-bit counts. That is 50 + 4 + 2 × (20 +
// 8 + 8) = 126 bytes, whatever the inputs.
QByteArray scoreRow(const QByteArray &name, quint16 columns, quint16 rows, const Result &moves,
                    const Result &time) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Byte order and precision are set here so the row layout does not rest on the stream's
    // defaults.
    out.setByteOrder(QDataStream::LittleEndian);
    out.setFloatingPointPrecision(QDataStream::DoublePrecision);
    auto field = [&out](const QByteArray &b, int size) {
        // With truncate set, leftJustified both pads with NULs and cuts, so every field is exactly
        // size bytes. For example, a 3-byte player becomes 3 bytes and 17 NULs.
        const QByteArray f = b.leftJustified(size, '\0', true);
        out.writeRawData(f.constData(), size);
    };
    field(name, 50);
    out << columns << rows;
    for (const Result *r : {&moves, &time}) {
        field(r->player, 20);
        out << r->solvedAt << r->moves << r->hours << r->minutes << r->seconds;
    }
    return bytes;
}

void makeScoreFiles() {
    const QByteArray numeric =
        scoreRow("#Numeric", 4, 3, {"Ann", 45000.5, 152, 0, 4, 7}, {"Bob", 45001.25, 160, 0, 3, 2});
    const QByteArray picture =
        scoreRow("/home/ann/Pictures/boat.jpg", 5, 5, {"Cy", 44000.0, 300, 1, 2, 3},
                 {"Cy", 44000.0, 300, 1, 2, 3});
    // Extreme values: a name and a player that fill their fields with no NUL, zero columns, the
    // largest row count, bytes after an embedded NUL, and a negative time stamp.
    const QByteArray odd =
        scoreRow(QByteArray(50, 'q'), 0, 65535,
                 {"Abcdefghijklmnopqrst", std::bit_cast<double>(quint64(0x7ff8'dead'beef'0001)),
                  65535, 99, 59, 59},
                 {QByteArray("Ann\0junk", 8), -1.5, 0, 0, 0, 0});
    save("score_file", "empty.rec", QByteArray());
    save("score_file", "one_row.rec", numeric);
    save("score_file", "three_rows.rec", numeric + picture + odd);
    save("score_file", "duplicate_keys.rec", numeric + numeric);
    // One whole row and four more bytes, so the size is no multiple of 126.
    save("score_file", "partial_tail.rec", picture + QByteArray("tail"));
    // One byte short of a whole 126-byte row.
    save("score_file", "short_of_a_row.rec", numeric.left(125));
}

// --- Bitmaps ---

void put16(QByteArray &b, int at, quint16 v) {
    // Both writers store little endian at a byte offset. The array must already be long enough,
    // since neither one grows it.
    qToLittleEndian<quint16>(v, b.data() + at);
}
void put32(QByteArray &b, int at, quint32 v) {
    qToLittleEndian<quint32>(v, b.data() + at);
}

// A bitmap with a 40-byte (or larger) info header: palette and pixel bytes as given.
QByteArray bitmap(qint32 width, qint32 height, int bits, quint32 compression,
                  const QByteArray &palette, const QByteArray &pixels, int infoSize = 40,
                  const QByteArray &masks = {}) {
    // Pixels start after the 14-byte file header, the info header, the masks and the palette. For
    // palette8 that is 14 + 40 + 0 + 1024 = 1078. Fields not set here, such as the resolution,
    // stay zero.
    const int offset = 14 + infoSize + int(masks.size()) + int(palette.size());
    QByteArray b(14 + infoSize, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, quint32(offset + pixels.size()));
    put32(b, 10, quint32(offset));
    put32(b, 14, quint32(infoSize));
    put32(b, 18, quint32(width));
    put32(b, 22, quint32(height));
    put16(b, 26, 1);
    put16(b, 28, quint16(bits));
    put32(b, 30, compression);
    put32(b, 34, quint32(pixels.size()));
    // The colours-used count is the palette's byte size over four, one entry per four bytes.
    put32(b, 46, quint32(palette.size() / 4));
    return b + masks + palette + pixels;
}

// Rows of a plain bitmap, each padded to four bytes, filled with a pattern.
QByteArray plainPixels(int width, int height, int bits) {
    // Rows are rounded up to whole 32-bit words. For example, 9 pixels at 1 bit give (9 + 31) / 32
    // × 4 = 4 bytes, and 3 pixels at 24 bits give 12 bytes.
    const int rowBytes = (width * bits + 31) / 32 * 4;
    QByteArray p(rowBytes * height, '\0');
    for (int i = 0; i < p.size(); ++i)
        p[i] = char((i * 37 + 11) & 0xff);
    return p;
}

QByteArray greyPalette(int count) {
    QByteArray p;
    for (int i = 0; i < count; ++i) {
        // Greys spread evenly from 0 to 255, with each entry written as three equal bytes and a
        // zero. The max keeps a count of 1 from dividing by zero.
        const char v = char(i * 255 / std::max(1, count - 1));
        p += QByteArray(3, v) + QByteArray(1, '\0');
    }
    return p;
}

void makeBitmaps() {
    save("picture_bmp", "rgb24.bmp", bitmap(4, 3, 24, 0, {}, plainPixels(4, 3, 24)));
    save("picture_bmp", "rgb32.bmp", bitmap(3, 3, 32, 0, {}, plainPixels(3, 3, 32)));
    // A negative height stores rows top down, so the pixels are for 2 rows.
    save("picture_bmp", "top_down24.bmp", bitmap(3, -2, 24, 0, {}, plainPixels(3, 2, 24)));
    save("picture_bmp", "palette8.bmp", bitmap(5, 2, 8, 0, greyPalette(256), plainPixels(5, 2, 8)));
    save("picture_bmp", "palette4.bmp", bitmap(3, 3, 4, 0, greyPalette(16), plainPixels(3, 3, 4)));
    save("picture_bmp", "mono1.bmp", bitmap(9, 2, 1, 0, greyPalette(2), plainPixels(9, 2, 1)));
    // Three 16-bit masks follow the 40-byte header, and bitmap counts them into the pixel offset.
    QByteArray masks565(12, '\0');
    put32(masks565, 0, 0xf800);
    put32(masks565, 4, 0x07e0);
    put32(masks565, 8, 0x001f);
    save("picture_bmp", "bitfields16.bmp",
         bitmap(3, 2, 16, 3, {}, plainPixels(3, 2, 16), 40, masks565));
    // Run-length: a run, an absolute run, an end of line and the end of the bitmap.
    const QByteArray rle8("\x04\x07\x00\x03\x01\x02\x03\x00\x00\x00\x04\x05\x00\x00\x00\x01", 16);
    save("picture_bmp", "rle8.bmp", bitmap(4, 2, 8, 1, greyPalette(256), rle8));
    const QByteArray rle4("\x04\x12\x00\x00\x04\x34\x00\x01", 8);
    save("picture_bmp", "rle4.bmp", bitmap(4, 2, 4, 2, greyPalette(16), rle4));
    // A version 5 header with an alpha mask.
    QByteArray v5 = bitmap(2, 2, 32, 3, {}, plainPixels(2, 2, 32), 124);
    put32(v5, 54, 0x00ff0000);
    put32(v5, 58, 0x0000ff00);
    put32(v5, 62, 0x000000ff);
    put32(v5, 66, 0xff000000);
    save("picture_bmp", "v5_alpha.bmp", v5);
    // The old 12-byte core header: 16-bit sizes, three-byte palette entries.
    QByteArray core(26, '\0');
    core[0] = 'B';
    core[1] = 'M';
    put32(core, 10, 26 + 2 * 3);
    put32(core, 14, 12);
    put16(core, 18, 3);
    put16(core, 20, 2);
    put16(core, 22, 1);
    put16(core, 24, 1);
    core += QByteArray("\x00\x00\x00\xff\xff\xff", 6) + plainPixels(3, 2, 1);
    // The total size is known only once the palette and pixels are appended: 32 + 8 = 40 bytes.
    put32(core, 2, quint32(core.size()));
    save("picture_bmp", "core_header.bmp", core);
    // Refusals: pixels cut short, a size over the guard, no width.
    save("picture_bmp", "cut_short.bmp", bitmap(8, 8, 24, 0, {}, plainPixels(8, 3, 24)));
    // The declared size alone is over the guard; 16 bytes of pixels keep the seed small.
    save("picture_bmp", "over_the_guard.bmp",
         bitmap(30000, 30000, 24, 1, {}, QByteArray(16, '\0')));
    save("picture_bmp", "zero_width.bmp", bitmap(0, 4, 24, 0, {}, plainPixels(1, 4, 24)));
}

// --- JPEG ---

struct JpegSettings {
    // Seeds are built by brace order: width, height, components, space, then progressive,
    // arithmetic, restartRows, quality and the two sampling factors.
    int width, height, components;
    J_COLOR_SPACE space;
    bool progressive = false;
    bool arithmetic = false;
    int restartRows = 0;
    int quality = 75;
    int hSampling = 2, vSampling = 2;
};

// jpeg_mem_dest allocates the output buffer; its bytes are copied into the QByteArray and the
// buffer is then freed. jpeg_set_defaults must follow in_color_space, because it picks its
// defaults from it. The sampling factors set after it override the first component's factors.
QByteArray jpeg(const JpegSettings &s) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(s.width);
    cinfo.image_height = JDIMENSION(s.height);
    cinfo.input_components = s.components;
    cinfo.in_color_space = s.space;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, s.quality, TRUE);
    if (s.components == 3) {
        cinfo.comp_info[0].h_samp_factor = s.hSampling;
        cinfo.comp_info[0].v_samp_factor = s.vSampling;
    }
    if (s.progressive)
        jpeg_simple_progression(&cinfo);
    cinfo.arith_code = s.arithmetic ? TRUE : FALSE;
    // Zero rows means no restart markers.
    cinfo.restart_in_rows = s.restartRows;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(std::size_t(s.width * s.components));
    while (cinfo.next_scanline < cinfo.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>((i * 29 + cinfo.next_scanline * 53) & 0xff);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return bytes;
}

void makeJpegs() {
    save("picture_jpeg", "baseline420.jpg", jpeg({16, 16, 3, JCS_RGB}));
    save("picture_jpeg", "baseline444.jpg", jpeg({9, 7, 3, JCS_RGB, false, false, 0, 90, 1, 1}));
    save("picture_jpeg", "baseline422.jpg", jpeg({17, 5, 3, JCS_RGB, false, false, 0, 50, 2, 1}));
    save("picture_jpeg", "grey.jpg", jpeg({8, 8, 1, JCS_GRAYSCALE}));
    save("picture_jpeg", "progressive.jpg", jpeg({16, 8, 3, JCS_RGB, true}));
    save("picture_jpeg", "restarts.jpg", jpeg({16, 32, 3, JCS_RGB, false, false, 1}));
    save("picture_jpeg", "arithmetic.jpg", jpeg({8, 8, 3, JCS_RGB, false, true}));
    save("picture_jpeg", "cmyk.jpg", jpeg({8, 8, 4, JCS_CMYK}));
    const QByteArray whole = jpeg({16, 16, 3, JCS_RGB});
    // Two-thirds of a valid file, so the decoder meets the end mid-stream.
    save("picture_jpeg", "cut_short.jpg", whole.left(whole.size() * 2 / 3));
    // The frame header of the baseline picture, declaring 60000 x 60000: over the size guard.
    QByteArray huge = whole;
    // In a baseline frame header the height sits 5 bytes past the marker and the width 7, both big
    // endian. The cut keeps the header and drops most of the scan.
    const qsizetype sof = huge.indexOf(QByteArray("\xff\xc0", 2));
    if (sof >= 0) {
        qToBigEndian<quint16>(60000, huge.data() + sof + 5);
        qToBigEndian<quint16>(60000, huge.data() + sof + 7);
    }
    save("picture_jpeg", "over_the_guard.jpg", huge.left(sof + 40));
}

// --- Settings files ---

void makeSettings() {
    // Each settings seed is INI text under General; some add other groups, comments or odd keys to
    // reach each parse branch.
    save("settings", "defaults.conf",
         "[General]\nNbPceX=4\nNbPceY=4\nBackColor=16777215\nSoundOn=1\nMusicOn=0\n"
         "MusicFile=/home/ann/Music/lumo.mid\nFitToWindow=1\n");
    save("settings", "out_of_range.conf",
         "[General]\nNbPceX=-2147483648\nNbPceY=99999999999\nBackColor=-1\nSoundOn=7\n"
         "MusicOn=-1\nFitToWindow=2147483647\n");
    save("settings", "wrong_kinds.conf",
         "[General]\nNbPceX=5x\nNbPceY=0x10\nBackColor=1e3\nSoundOn=True\nMusicOn=@Invalid()\n"
         "MusicFile=@ByteArray(\\0\\x1\\xff)\n");
    save("settings", "variants.conf",
         "[General]\nNbPceX=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\a)\n"
         "NbPceY=@Variant(\\0\\0\\0\\x6\\x40\\x1c\\0\\0\\0\\0\\0\\0)\n"
         "BackColor=@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\0\\0\\xff\\xff\\0\\0\\0\\0)\n"
         "MusicFile=@Variant(\\0\\0\\0\\n\\0\\0\\0\\x4\\0\\x61\\0\\0)\n");
    save("settings", "escapes_and_lists.conf",
         "; comment\n[General]\nMusicFile=\"/a b/\\\"c\\\".mid\", second\nNbPceX = \" 6 \"\n"
         "[%General]\nNbPceY=3\n[Other]\nNbPceX=10\n");
    // The explicit length keeps the raw NUL byte after the 3 and the final newline. Without it,
    // the char pointer constructor would stop at the NUL.
    save("settings", "nul_in_string.conf",
         QByteArray("[General]\nMusicFile=abc\\0def\nNbPceX=3\0\n", 39));
    save("settings", "empty.conf", QByteArray());
    // An explicit length again, since the bytes hold raw NULs.
    save("settings", "not_ini.conf", QByteArray("\xff\xfe[\x00G\x00\n=\n==\n[\n]\n\\\n", 17));
}

// --- Saved games ---

// A game walked from the home order by the rules: made slides of the blank to cells drawn in its
// row or column, then the last takenBack of them undone. The draw uses the engine's raw output
// only, so the same seed gives the same game with any standard library.
SavedGame walkedGame(int columns, int rows, int made, int takenBack, quint32 seed) {
    SlideRules rules;
    rules.init(columns, rows);
    rules.reset();
    std::mt19937 rng(seed);
    SavedGame game;
    game.columns = columns;
    game.rows = rows;
    auto blankIndex = [&rules, columns] {
        const Cell b = rules.position(rules.blankHome());
        return b.y * columns + b.x;
    };
    auto slideTo = [&rules, columns](int cell) {
        rules.slide(*rules.pieceAt({cell % columns, cell / columns}));
    };
    for (int m = 0; m < made; ++m) {
        const int blank = blankIndex();
        // Picks one of the columns − 1 other cells of the blank's row or the rows − 1 of its
        // column, skipping the blank's own cell. On a 4 × 4 grid with the blank at cell 15, along
        // 1 gives cell 13 and along 3 gives cell 3.
        const int along = int(rng() % unsigned(columns + rows - 2));
        int target;
        if (along < columns - 1) {
            const int x = along >= blank % columns ? along + 1 : along;
            target = blank / columns * columns + x;
        } else {
            const int r = along - (columns - 1);
            target = (r >= blank / columns ? r + 1 : r) * columns + blank % columns;
        }
        // Each undo entry is the blank's cell before the slide. Taking one back slides to that
        // cell and records the blank's cell in redo.
        game.undoCells.append(blank);
        slideTo(target);
    }
    for (int t = 0; t < takenBack; ++t) {
        game.redoCells.append(blankIndex());
        slideTo(game.undoCells.takeLast());
    }
    // The arrangement lists, cell by cell, the home index of the piece found there.
    for (int cell = 0; cell < columns * rows; ++cell) {
        const Cell home = *rules.pieceAt({cell % columns, cell / columns});
        game.arrangement.append(home.y * columns + home.x);
    }
    game.moves = made + takenBack;
    game.seconds = 40 + made * 2;
    game.blankColour = 0xff2060a0;
    return game;
}

// The file the game's own writer makes of a game.
QByteArray savedGameBytes(const SavedGame &game) {
    // The file is written in a temporary folder removed on return. The open comes after the write
    // in the short-circuit, so it reads the finished file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seed.game"));
    QString error;
    QFile file(path);
    if (!dir.isValid() || !writeSavedGame(path, game, &error) || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot write a saved game: %s\n", qPrintable(error));
        std::exit(1);
    }
    return file.readAll();
}

// The bytes with their checksum made right again, so a field changed by hand is what the reader
// meets.
QByteArray resealed(QByteArray bytes) {
    // Drops the last 32 bytes and appends the SHA-256 of the rest.
    bytes.chop(32);
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

void makeSavedGames() {
    const SavedGame numbered = walkedGame(4, 4, 30, 5, 1);
    SavedGame picture = walkedGame(5, 3, 12, 2, 2);
    picture.picturePath = QStringLiteral("/home/ann/Pictures/boat.jpg");
    picture.pictureSize = 48213;
    picture.pictureHash = QCryptographicHash::hash("boat", QCryptographicHash::Sha256);
    // Walked to a shuffled position, then its history and counters cleared, like a fresh deal.
    SavedGame dealt = walkedGame(3, 3, 9, 0, 3);
    dealt.undoCells.clear();
    dealt.moves = 0;
    dealt.seconds = 0;

    const QByteArray numberedBytes = savedGameBytes(numbered);
    const QByteArray pictureBytes = savedGameBytes(picture);
    save("saved_game", "numbered.game", numberedBytes);
    save("saved_game", "picture.game", pictureBytes);
    save("saved_game", "just_dealt.game", savedGameBytes(dealt));
    save("saved_game", "big_grid.game", savedGameBytes(walkedGame(10, 10, 400, 40, 4)));

    save("saved_game", "cut_short.game", pictureBytes.left(pictureBytes.size() * 2 / 3));
    QByteArray badChecksum = numberedBytes;
    // Flips bits of the checksum's last byte only.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.back() ^ 0x5a);
    save("saved_game", "bad_checksum.game", badChecksum);
    QByteArray version2 = numberedBytes;
    // Only byte 8 differs, and the resealed checksum lets the reader get past the check.
    version2[8] = 2;
    save("saved_game", "version2.game", resealed(version2));
    // The numbered game's header is 69 bytes and it has no path: the arrangement follows.
    QByteArray unsolvable = savedGameBytes(walkedGame(4, 4, 0, 0, 5));
    std::swap(unsolvable[69], unsolvable[70]);
    save("saved_game", "unsolvable.game", resealed(unsolvable));
    // The last undo cell moved to a cell off the blank's row and column.
    SavedGame offLine = walkedGame(4, 4, 6, 0, 6);
    // The cell holding home 15, the last of 16, which the harness treats as the blank.
    const int blank = int(offLine.arrangement.indexOf(15));
    QByteArray badUndo = savedGameBytes(offLine);
    // This is the last of the 6 undo cells, if the history follows the arrangement and a 4-byte
    // field. Shifting both row and column by one, with wrap, leaves the blank's line. For example,
    // blank 15 gives cell 0.
    badUndo[69 + 16 + 4 + 5] = char((blank / 4 + 1) % 4 * 4 + (blank % 4 + 1) % 4);
    save("saved_game", "undo_off_line.game", resealed(badUndo));
}

} // namespace

// Takes exactly one argument; status 2 on misuse and 1 when a seed cannot be written.
int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    outRoot = QFile::decodeName(argv[1]);
    makeScoreFiles();
    makeBitmaps();
    makeJpegs();
    makeSettings();
    makeSavedGames();
    return 0;
}
