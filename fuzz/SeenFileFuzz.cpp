// seen.dat as the strip reads it at the start: whatever the file holds, it
// is read as a reading state or refused; what is read is written back as a
// file that reads the same, and the state made of it keeps within its bounds.
#include <QByteArray>

#include "app/ReadingState.h"
#include "app/SeenFile.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzzcheck::bytes(data, size);
    const std::optional<std::vector<seenfile::Source>> sources =
        seenfile::parse(QByteArrayView(input.data(), qsizetype(size)));
    if (!sources)
        return 0;
    const QByteArray written = seenfile::serialize(*sources);
    fuzzcheck::require(seenfile::parse(written) == sources, "a file written reads the same");
    ReadingState state(*sources);
    const std::vector<seenfile::Source> kept = state.sources();
    fuzzcheck::require(kept.size() <= ReadingState::kSourcesKept, "the sources kept are bounded");
    for (const seenfile::Source& source : kept) {
        fuzzcheck::require(source.items.size() <= ReadingState::kItemsPerSource,
                           "the items kept per source are bounded");
        fuzzcheck::require(!source.address.isEmpty(), "every source kept has an address");
    }
    fuzzcheck::require(seenfile::parse(seenfile::serialize(kept)).has_value(),
                       "the state kept is written as a file that reads");
    return 0;
}
