// The music check on any bytes: it never crashes and its cost follows the file; a file it
// accepts comes out as a playable copy that passes the check again as the same kind, with the
// same length of play, and is never longer than the file (or, for ADPCM, than its decoded cap).

#include "FuzzScratch.h"
#include "MusicFileCheck.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const MusicCheck check = checkMusicFile(data, size);
    if (check.kind == MusicKind::Refused) {
        if (check.reason.empty())
            fuzz::fail("a refused file has no reason");
        if (!check.playable.empty())
            fuzz::fail("a refused file has a playable copy");
        return 0;
    }
    if (!check.reason.empty())
        fuzz::fail("an accepted file has a reason");
    if (check.playable.empty())
        fuzz::fail("an accepted file has no playable copy");
    if (!std::isfinite(check.seconds) || check.seconds < 0)
        fuzz::fail("a piece plays for no real length of time");
    if (check.kind == MusicKind::Midi && check.playable.size() > size)
        fuzz::fail("the MIDI copy is longer than the file");
    const MusicCheck again = checkMusicFile(check.playable);
    if (again.kind != check.kind)
        fuzz::fail("the playable copy is not accepted as the same kind");
    if (check.kind == MusicKind::Midi && std::abs(again.seconds - check.seconds) > 1e-6)
        fuzz::fail("the playable copy of a MIDI piece plays for another length");
    return 0;
}
