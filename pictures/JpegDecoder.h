#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

// What a walk over a JPEG file's markers finds, before libjpeg is asked to decode anything: the
// frame, every scan and what its data covers, and whether the file ends properly. It reads
// bytes only; no pixel memory is taken.
struct JpegLayout {
    struct Component {
        int id = 0;
        int h = 1; // sampling factors
        int v = 1;
    };
    struct Scan {
        std::vector<int> components; // indexes into JpegLayout::components
        int ss = 0, se = 63, ah = 0, al = 0;
        std::int64_t dataBytes = 0; // entropy-coded bytes up to the next marker
    };

    int frames = 0;
    bool arithmetic = false;
    bool progressive = false;
    int width = 0;
    int height = 0;
    std::vector<Component> components;
    std::vector<Scan> scans;
    bool endMarker = false;    // a real EOI was found
    bool cutInData = false;    // the file ends inside a scan's entropy-coded data
    bool cutInSegment = false; // the file ends inside a marker segment
    bool tooManyScans = false; // the walk stopped counting
    int orientation = 1;       // EXIF orientation, 1 to 8
    QString fault;             // a structural fault found by the walk, empty when none

    // Blocks of 8 x 8 samples that component c holds.
    std::int64_t blocks(int c) const;
    // Sample visits over all scans: the work that decoding the entropy data costs.
    std::int64_t scanWork() const;
    // Entropy-coded bytes over all scans.
    std::int64_t entropyBytes() const;
    // The whole cost of decoding, in sample visits: the visits over every scan plus what its
    // entropy-coded bytes cost to read, so a scan repeated or padded with data costs what it
    // takes to decode.
    std::int64_t decodeWork() const;
    // Whether libjpeg keeps every coefficient of the image in memory (progressive or multi-scan
    // files), and how many bytes that takes.
    bool wholeImageBuffer() const;
    std::int64_t coefficientBytes() const;
    // Whether the scans together carry every coefficient of every component to full precision.
    bool complete() const;
    // Whether each component gets any data at all.
    bool everyComponentCovered() const;
};

// Walks the markers of a whole JPEG file held in memory.
JpegLayout scanJpegLayout(const unsigned char *data, std::int64_t size);

// The EXIF orientation (1 to 8) of an APP1 payload (after its length bytes), or 0 when the
// payload is not EXIF or holds no valid orientation.
int exifOrientation(const unsigned char *payload, std::int64_t size);

// Most progressive files have about ten scans; a forged file can hold thousands.
constexpr int maxJpegScans = 1000;
// The entropy decoding a file may ask for, in sample visits summed over its scans. Empty
// arithmetic-coded scans, the dearest kind, cost about 0.8 ns a visit here, so the limit keeps a
// forged file near a second and a quarter; Huffman scans cost a third of that. A 200-megapixel
// baseline photo needs 0.3 to 0.6 G, a 24-megapixel progressive one about 0.2 G.
constexpr std::int64_t maxJpegScanWork = 1'600'000'000;
// What one entropy-coded byte costs to decode, in sample visits of 0.8 ns. A dense arithmetic-
// coded byte takes 190 to 480 ns here, a Huffman byte under 20 ns with its pixels; the budget
// above thus holds about 5 MB of arithmetic-coded data (any real picture of that kind) and far
// more Huffman data than the memory guard lets a file have.
constexpr std::int64_t jpegArithmeticByteWork = 300;
constexpr std::int64_t jpegHuffmanByteWork = 6;
// The largest JPEG file read: what the memory guard allows the largest picture.
constexpr std::int64_t maxJpegFileBytes = 600LL << 20;

struct JpegRequest {
    QSize minimum{1, 1}; // the smallest picture the caller can use (after turning)
    int previewSide = 0; // when > 0, decode at a reduced scale: the longer side at least this
};

// Decodes a JPEG file into a Format_RGB32 image, turned upright by its EXIF orientation. Throws
// PictureError, never aborts.
QImage decodeJpegFile(const QString &fileName, const JpegRequest &request);
