/*
 * Holds the input and output buffers that the decoders share. InputReader refills its buffer from
 * an ExpandSource one block at a time and decrypts each block in place when keys are given.
 * OutputWindow collects decoded bytes and hands them to an ExpandSink. Begin must run on each
 * before use. After that, the decoders move the public pointers themselves and call Fill or Slide
 * when they reach end or limit. Finish passes on whatever the last Slide left behind.
 */
#include "engine/methods/method_io.h"

#include <algorithm>
#include <cstring>

namespace brx::methods {

InputReader::InputReader()
    : buffer_(std::make_unique<uint8_t[]>(kBehind + kMaxCarry + kExpandBlockSize + kPad)) {}

void InputReader::Begin(ExpandSource& source, CipherKeys* keys, uint64_t compressedSize) {
    source_ = &source;
    keys_ = keys;
    remaining_ = compressedSize;
    premature_ = false;
    // Zeroes the bytes in front of the data and the pad after it, so a bit reader that gives bytes
    // back, or loads a word past end, reads zeros before the first Fill.
    std::memset(buffer_.get(), 0, kBehind + kPad);
    next = end = buffer_.get() + kBehind;
}

bool InputReader::Fill() {
    if (Exhausted()) return false;
    size_t carry = Available();
    uint8_t* base = buffer_.get();
    // Keep up to kBehind consumed bytes: fewer exist right after a decoder gave bytes back.
    size_t behind = std::min<size_t>(kBehind, static_cast<size_t>(next - base));
    // Moves the kept consumed bytes and the unconsumed carry in one step, so they end exactly at
    // base + kBehind + carry, which is where the new block is read.
    std::memmove(base + kBehind - behind, next - behind, behind + carry);
    uint8_t* fresh = base + kBehind + carry;
    size_t want = static_cast<size_t>(std::min<uint64_t>(remaining_, kExpandBlockSize));
    size_t got = std::min(source_->Read(fresh, want), want);
    if (got < want) premature_ = true;
    remaining_ -= got;
    size_t seen = got;
    // Refilled may lower the count it is given. Only the smaller of the two counts is kept and
    // decrypted.
    source_->Refilled(fresh, seen);
    got = std::min(seen, got);
    if (keys_) source_->Decrypt(*keys_, fresh, got);
    next = base + kBehind;
    end = fresh + got;
    std::memset(fresh + got, 0, kPad);
    return got > 0;
}

OutputWindow::OutputWindow() : buffer_(std::make_unique<uint8_t[]>(kHistory + kArea + kSlack)) {}

void OutputWindow::Begin(ExpandSink& sink, bool zeroHistory) {
    sink_ = &sink;
    if (zeroHistory) std::memset(buffer_.get(), 0, kHistory);
    next = start_ = flushed_ = floor_ = buffer_.get() + kHistory;
    limit = buffer_.get() + kHistory + kArea;
    produced_ = 0;
}

void OutputWindow::WriteBlocks(bool all) {
    while (static_cast<size_t>(next - flushed_) >= kExpandBlockSize) {
        sink_->Write(flushed_, kExpandBlockSize);
        flushed_ += kExpandBlockSize;
    }
    if (all && next > flushed_) {
        sink_->Write(flushed_, static_cast<size_t>(next - flushed_));
        flushed_ = next;
    }
}

void OutputWindow::Slide() {
    WriteBlocks(false);
    uint8_t* base = buffer_.get();
    // Shift is how far next has moved past the history area. It is zero when nothing was written
    // since the last slide.
    size_t shift = static_cast<size_t>(next - base) - kHistory;
    if (shift == 0) return;
    std::memmove(base, next - kHistory, kHistory);
    produced_ += static_cast<uint64_t>(next - start_);
    flushed_ -= shift;
    next = start_ = base + kHistory;
    size_t floorOffset = static_cast<size_t>(floor_ - base);
    // Floor moves back with the data. Once the entry's first byte has slid out of the buffer,
    // floor is clamped to the buffer start, which is the oldest kept history.
    floor_ = floorOffset > shift ? floor_ - shift : base;
}

void OutputWindow::Finish() {
    WriteBlocks(true);
}

}  // namespace brx::methods
