#include "engine/methods/expand.h"

#include <utility>

#include "engine/methods/decoders.h"
#include "engine/methods/inflate.h"
#include "engine/methods/method_io.h"

namespace brx {

using namespace methods;

// The work blocks of one extraction run, shared by all its entries.
struct Expander::WorkBlocks {
    InputReader input;
    OutputWindow output;
    InflateTables inflate;
    ShrinkTables shrink;
    ReduceTables reduce;
};

Expander::Expander() : work_(std::make_unique<WorkBlocks>()) {}
Expander::~Expander() = default;

bool IsSupportedMethod(uint16_t method) {
    return method <= 6 || method == 8;
}

std::string MethodName(uint16_t method) {
    // The method numbers of the published format that name something this engine cannot expand.
    static constexpr std::pair<uint16_t, const char*> kNames[] = {
        {7, "Tokenizing"}, {9, "Deflate64"}, {10, "PKWARE DCL Implode"},
        {12, "BZip2"},     {14, "LZMA"},     {16, "IBM z/OS CMPSC"},
        {18, "IBM TERSE"}, {19, "IBM LZ77"}, {20, "Zstandard"},
        {93, "Zstandard"}, {94, "MP3"},      {95, "XZ"},
        {96, "JPEG"},      {97, "WavPack"},  {98, "PPMd"},
        {99, "AES"},
    };
    for (const auto& [value, name] : kNames)
        if (value == method) return name;
    return {};
}

std::string UnsupportedMethodReason(uint16_t method) {
    std::string number = std::to_string(method);
    // 99 is no compression method: the data is encrypted with AES, the real method inside.
    if (method == 99) return "encrypted with AES (method 99), which is not supported";
    std::string name = MethodName(method);
    if (!name.empty()) return "compression method " + number + " (" + name + ") is not supported";
    return "compression method " + number + " is not supported";
}

namespace {

ExpandStatus CopyStored(InputReader& in, ExpandSink& sink, uint64_t& written) {
    while (in.Fill()) {
        sink.Write(in.next, in.Available());
        written += in.Available();
        in.next = in.end;
    }
    return in.Premature() ? ExpandStatus::PrematureEnd : ExpandStatus::Ok;
}

}  // namespace

ExpandResult Expander::Expand(const ExpandEntry& entry, ExpandSource& source, ExpandSink& sink,
                              CipherKeys* keys) {
    if (!IsSupportedMethod(entry.Method)) return {ExpandStatus::Unsupported, 0};
    InputReader& in = work_->input;
    in.Begin(source, keys, entry.CompressedSize);
    if (entry.Method == 0) {
        ExpandResult result;
        result.Status = CopyStored(in, sink, result.OutputSize);
        return result;
    }

    OutputWindow& out = work_->output;
    out.Begin(sink, entry.Method != 8);
    ExpandStatus status;
    switch (entry.Method) {
        case 1:
            status = Unshrink(in, out, work_->shrink);
            break;
        case 6:
            status = Explode(in, out, entry.Flags, entry.UncompressedSize);
            break;
        case 8:
            status = Inflate(in, out, work_->inflate);
            break;
        default:
            status = Unreduce(in, out, work_->reduce, entry.Method - 1, entry.UncompressedSize);
            break;
    }
    out.Finish();
    // A short archive counts even when the decoder stopped before it noticed (Shrink ends
    // wherever its bits end).
    if (in.Premature()) status = ExpandStatus::PrematureEnd;
    return {status, out.Produced()};
}

}  // namespace brx
