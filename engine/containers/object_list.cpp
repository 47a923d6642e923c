/*
 * Implements the pointer lists and their streaming. TObjectList keeps pointers in a vector whose
 * size is the capacity, with count_ marking the items in use; TSortedObjectList routes Add and
 * Insert through a binary Search so items stay ordered by Compare, and AddAll builds that same
 * order in bulk. Saving writes each item under its class name; loading looks that name up in a
 * case-insensitive registry to create and read each item.
 */
#include "engine/containers/object_list.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <istream>
#include <map>
#include <ostream>

namespace brx {

namespace {

// Names are cut to this length when registered, looked up and streamed, so each name's length fits
// the single byte written before it.
constexpr size_t kMaxClassNameLength = 63;

// Letters a-z folded to upper case, every other byte by value.
struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char x, char y) { return fold(x) < fold(y); });
    }
};

std::map<std::string, tRegisterRec, CaseInsensitiveLess>& ClassRegistry() {
    // The function-local static is built on its first call, whichever of RegisterClass or a lookup
    // comes first.
    static std::map<std::string, tRegisterRec, CaseInsensitiveLess> registry;
    return registry;
}

void ReadExact(std::istream& in, void* data, size_t size) {
    if (!in.read(static_cast<char*>(data), static_cast<std::streamsize>(size)))
        throw EListError("Stream read error");
}

uint8_t ReadByte(std::istream& in) {
    uint8_t b;
    ReadExact(in, &b, 1);
    return b;
}

int32_t ReadInt32(std::istream& in) {
    uint8_t b[4];
    ReadExact(in, b, 4);
    return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 |
                                uint32_t(b[3]) << 24);
}

void WriteInt32(std::ostream& out, int32_t value) {
    auto v = static_cast<uint32_t>(value);
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}

}  // namespace

// ---- TObjectList ----

TObjectList::~TObjectList() {
    // The qualified call frees through this class's FreeItem, which deletes only when OwnsItems is
    // set.
    for (int32_t i = 0; i < count_; ++i) TObjectList::FreeItem(items_[i]);
}

TPersistent* TObjectList::Items(int32_t Index) const {
    if (Index < 0 || Index >= count_) Error(Index);
    return items_[Index];
}

void TObjectList::Error(int64_t Index) const {
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

void TObjectList::Grow() {
    int32_t capacity = Capacity();
    // Capacity 0 grows to 4, 4 to 8, 8 to 16, then 16 to 32 and on in steps of 16.
    int32_t increment = capacity > 8 ? 16 : capacity > 4 ? 8 : 4;
    SetCapacity(capacity + increment);
}

void TObjectList::SetCapacity(int32_t N) {
    if (N == Capacity()) return;
    // Shrinking below the items in use or past MaxListSize goes to Error, which always throws.
    if (N < count_ || N > MaxListSize) Error(N);
    std::vector<TPersistent*> items(static_cast<size_t>(N));
    std::copy_n(items_.begin(), count_, items.begin());
    items_ = std::move(items);
}

void TObjectList::SetCount(int32_t N) {
    if (N < 0 || N > MaxListSize) Error(N);
    if (N > Capacity()) SetCapacity(N);
    // Slots opened by a larger count start as null; a smaller count drops pointers without freeing
    // them.
    for (int32_t i = count_; i < N; ++i) items_[i] = nullptr;
    count_ = N;
}

void TObjectList::FreeAll() {
    for (int32_t i = 0; i < count_; ++i) FreeItem(items_[i]);
    Clear();
}

void TObjectList::Put(int32_t Index, TPersistent* Item) {
    if (Index < 0 || Index >= count_) Error(Index);
    items_[Index] = Item;
}

void TObjectList::FreeItem(TPersistent* Item) {
    if (OwnsItems) delete Item;
}

int32_t TObjectList::Add(TPersistent* Item) {
    if (count_ == Capacity()) Grow();
    items_[count_] = Item;
    return count_++;
}

void TObjectList::Clear() {
    SetCount(0);
    // Releases the array but never deletes items; FreeAll does that first.
    SetCapacity(0);
}

int32_t TObjectList::IndexOf(const TPersistent* Item) const {
    for (int32_t i = 0; i < count_; ++i)
        if (items_[i] == Item) return i;
    return -1;
}

void TObjectList::Insert(int32_t Index, TPersistent* Item) {
    if (Index < 0 || Index > count_) Error(Index);
    InsertAt(Index, Item);
}

void TObjectList::InsertAt(int32_t Index, TPersistent* Item) {
    if (count_ == Capacity()) Grow();
    // Shifts items from Index up by one, so inserting x at 1 into a,b,c gives a,x,b,c.
    std::copy_backward(items_.begin() + Index, items_.begin() + count_,
                       items_.begin() + count_ + 1);
    items_[Index] = Item;
    ++count_;
}

void TObjectList::AdoptItems(std::vector<TPersistent*>&& Items) {
    items_ = std::move(Items);
    count_ = static_cast<int32_t>(items_.size());
}

TPersistent* TObjectList::Adjacent(const TPersistent* Item, bool Forward) const {
    // With no item the walk starts at an end; on an empty list First and Last throw through Items.
    if (!Item) return Forward ? First() : Last();
    int32_t index = IndexOf(Item);
    if (index < 0)
        throw EListError(std::string("tObject ") + Item->ClassName() + " not in item list");
    index += Forward ? 1 : -1;
    return index >= 0 && index < count_ ? items_[index] : nullptr;
}

void TObjectList::SaveToStream(std::ostream& Stream) const {
    // Layout: one OwnsItems byte, the count as little-endian int32, then per item a name-length
    // byte, the name and the item's own data from Store.
    Stream.put(static_cast<char>(OwnsItems));
    WriteInt32(Stream, count_);
    for (int32_t i = 0; i < count_; ++i) {
        const TPersistent* item = items_[i];
        // A null or unregistered item stops the save part-way, with the earlier items already
        // written to the stream.
        if (!item) throw EClassNotFound("Nil Source Class!");
        const tRegisterRec* rec = FindRegisteredClass(item->ClassName());
        if (!rec)
            throw EClassNotFound(std::string("Source Class <") + item->ClassName() +
                                 "> not registered");
        std::string name = std::string(item->ClassName()).substr(0, kMaxClassNameLength);
        Stream.put(static_cast<char>(name.size()));
        Stream.write(name.data(), static_cast<std::streamsize>(name.size()));
        rec->Store(*item, Stream);
    }
}

void TObjectList::LoadFromStream(std::istream& Stream) {
    OwnsItems = ReadByte(Stream) != 0;
    int32_t n = ReadInt32(Stream);
    // Loaded items are appended to those already held, so n is checked against the room left under
    // MaxListSize.
    if (n < 0 || n > MaxListSize - count_) Error(n);
    // The count comes from outside: reserve a little, grow with what really arrives.
    if (Capacity() < count_ + std::min(n, 1024)) SetCapacity(count_ + std::min(n, 1024));
    for (int32_t i = 0; i < n; ++i) {
        std::string name(ReadByte(Stream), '\0');
        ReadExact(Stream, name.data(), name.size());
        const tRegisterRec* rec = FindRegisteredClass(name);
        if (!rec) throw EClassNotFound("Class <" + name + "> not registered");
        TPersistent* item = rec->Create();
        try {
            rec->Load(*item, Stream);
        } catch (...) {
            delete item;
            throw;
        }
        // Add is virtual, so a sorted list places each loaded item by its key and duplicate mode.
        Add(item);
    }
}

// ---- TSortedObjectList ----

void TSortedObjectList::Put(int32_t, TPersistent*) {
    throw EListError("Cannot <Put> an Object in a sorted list!");
}

bool TSortedObjectList::Search(TKey Key, int32_t& Index) const {
    int32_t lo = 0;
    int32_t hi = Count() - 1;
    bool found = false;
    while (lo <= hi) {
        // Halving the unsigned sum keeps lo + hi from overflowing int32.
        int32_t mid = static_cast<int32_t>((uint32_t(lo) + uint32_t(hi)) >> 1);
        int c = Compare(KeyOf(begin()[mid]), Key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) {
                found = true;
                // Without dmAccept a hit ends the loop at once (lo = mid > hi) with Index on it;
                // with dmAccept the search goes on leftward, so keys 1,3,3,5 searched for 3 give
                // Index 1, the first equal key.
                if (Duplicates != dmAccept) lo = mid;
            }
        }
    }
    // When nothing matches, Index is where Key would go: before the first larger key, or Count()
    // past them all.
    Index = lo;
    return found;
}

void TSortedObjectList::Insert(int32_t, TPersistent* Item) {
    // The Index argument is ignored; the position comes from Search.
    int32_t pos;
    if (Search(KeyOf(Item), pos)) {
        if (Duplicates == dmIgnore) return;
        if (Duplicates == dmError) throw EListError("Duplicate Object index");
    }
    TObjectList::Insert(pos, Item);
}

int32_t TSortedObjectList::Add(TPersistent* Item) {
    int32_t pos;
    if (Search(KeyOf(Item), pos)) {
        // -1 tells the caller the item was not taken and stays the caller's to free.
        if (Duplicates == dmIgnore) return -1;
        if (Duplicates == dmError) throw EListError("Duplicate Object index");
    }
    // Under dmAccept a new equal key goes before the existing ones, where Search points.
    TObjectList::Insert(pos, Item);
    return pos;
}

int32_t TSortedObjectList::IndexOf(const TPersistent* Item) const {
    int32_t pos;
    // Finds by key, so it returns the position of any stored item with an equal key, not
    // necessarily Item itself.
    return Search(KeyOf(Item), pos) ? pos : -1;
}

std::vector<TPersistent*> TSortedObjectList::AddAll(const std::vector<TPersistent*>& NewItems) {
    std::vector<TPersistent*> ignored;
    if (Count() != 0) {
        for (TPersistent* item : NewItems)
            if (Add(item) < 0) ignored.push_back(item);
        return ignored;
    }
    if (NewItems.size() > size_t(MaxListSize)) Error(int64_t(NewItems.size()));
    // Items already in strictly rising order (an archive's records by offset) stay as they
    // came: no sort and no copies of a million references beside the list.
    auto rising = [this](TPersistent* a, TPersistent* b) {
        return Compare(KeyOf(a), KeyOf(b)) < 0;
    };
    // Any pair not strictly rising, equal keys included, sends the items to the sort below.
    if (std::adjacent_find(NewItems.begin(), NewItems.end(), std::not_fn(rising)) ==
        NewItems.end()) {
        AdoptItems(std::vector<TPersistent*>(NewItems));
        return ignored;
    }
    // Repeated Add places a later item j in front of an earlier item i exactly when
    // Compare(i, j) >= 0; sorting (item, arrival) pairs by that rule gives the same order.
    struct Arrival {
        TPersistent* item;
        size_t index;
    };
    std::vector<Arrival> order(NewItems.size());
    for (size_t i = 0; i < NewItems.size(); ++i) order[i] = {NewItems[i], i};
    auto before = [this](const Arrival& a, const Arrival& b) {
        if (a.index == b.index) return false;
        if (a.index < b.index) return Compare(KeyOf(a.item), KeyOf(b.item)) < 0;
        // A later item goes in front of an earlier one when the earlier key is greater or equal,
        // just as Add would place it.
        return Compare(KeyOf(b.item), KeyOf(a.item)) >= 0;
    };
    // stable_sort stays within bounds even under a comparator that is not a strict order.
    std::stable_sort(order.begin(), order.end(), before);
    auto sameKey = [this](const Arrival& a, const Arrival& b) {
        const Arrival& earlier = a.index < b.index ? a : b;
        const Arrival& later = a.index < b.index ? b : a;
        return Compare(KeyOf(earlier.item), KeyOf(later.item)) == 0;
    };

    std::vector<TPersistent*> items;
    items.reserve(order.size());
    // Keys arriving 2, 1, 2 sort as 1, the second 2, the first 2; dmIgnore keeps the first 2 and
    // returns the second.
    for (size_t i = 0; i < order.size();) {
        size_t end = i + 1;  // a run of equal keys, in reverse arrival order
        // Only without dmAccept do equal keys form one run; under dmAccept every item is kept.
        while (Duplicates != dmAccept && end < order.size() && sameKey(order[end - 1], order[end]))
            ++end;
        if (end - i > 1 && Duplicates == dmError) throw EListError("Duplicate Object index");
        // dmIgnore keeps the first arrival of a run, which stands last in it.
        items.push_back(order[end - 1].item);
        for (size_t k = i; k + 1 < end; ++k) ignored.push_back(order[k].item);
        i = end;
    }
    AdoptItems(std::move(items));
    return ignored;
}

void TSortedObjectList::SaveToStream(std::ostream& Stream) const {
    Stream.put(static_cast<char>(Duplicates));
    TObjectList::SaveToStream(Stream);
}

void TSortedObjectList::LoadFromStream(std::istream& Stream) {
    uint8_t mode = ReadByte(Stream);
    // Bytes above dmError are refused before the cast, so Duplicates holds only a defined mode.
    if (mode > dmError) throw EListError("Invalid duplicate mode");
    Duplicates = static_cast<TDuplicateMode>(mode);
    TObjectList::LoadFromStream(Stream);
}

// ---- class registry ----

void RegisterClass(tRegisterRec Rec) {
    std::string key = Rec.Name.substr(0, kMaxClassNameLength);
    // try_emplace leaves an existing record of the same name, letter case ignored, so the first
    // registration wins.
    ClassRegistry().try_emplace(key, std::move(Rec));
}

const tRegisterRec* FindRegisteredClass(const std::string& Name) {
    auto& registry = ClassRegistry();
    // The lookup cuts Name the same way, so names differing only after 63 characters find the same
    // record.
    auto it = registry.find(Name.substr(0, kMaxClassNameLength));
    return it == registry.end() ? nullptr : &it->second;
}

}  // namespace brx
