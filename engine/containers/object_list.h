#pragma once

// Owning and sorted containers of object references. Items are plain pointers in one contiguous
// array; an owning list destroys them, a view (OwnsItems false) only forgets them.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/containers/persistent.h"

namespace brx {

class TObjectList : public TPersistent {
  public:
    static constexpr int32_t MaxListSize = 536'870'910;

    TObjectList() = default;
    ~TObjectList() override;

    const char* ClassName() const override { return "TObjectList"; }

    bool OwnsItems = true;

    int32_t Count() const { return count_; }
    int32_t Capacity() const { return static_cast<int32_t>(items_.size()); }
    TPersistent* Items(int32_t Index) const;
    TPersistent* operator[](int32_t Index) const { return Items(Index); }

    void SetCapacity(int32_t N);
    void SetCount(int32_t N);
    // Destroys every item (when owning), then empties the list.
    void FreeAll();

    [[noreturn]] virtual void Error(int64_t Index) const;
    virtual void Grow();
    virtual void Put(int32_t Index, TPersistent* Item);
    virtual void FreeItem(TPersistent* Item);
    virtual int32_t Add(TPersistent* Item);
    virtual void Clear();
    virtual int32_t IndexOf(const TPersistent* Item) const;
    virtual void Insert(int32_t Index, TPersistent* Item);
    virtual void LoadFromStream(std::istream& Stream);
    virtual void SaveToStream(std::ostream& Stream) const;
    virtual TPersistent* First() const { return Items(0); }
    virtual TPersistent* Last() const { return Items(count_ - 1); }
    virtual TPersistent* Adjacent(const TPersistent* Item, bool Forward) const;

    // The items in use, for range-for and algorithms.
    TPersistent* const* begin() const { return items_.data(); }
    TPersistent* const* end() const { return items_.data() + count_; }

  protected:
    // Inserts without any checks beyond the range; the sorted list calls it after its search.
    void InsertAt(int32_t Index, TPersistent* Item);
    // Replaces the whole item array by Items (Count = Capacity = size); for bulk building.
    void AdoptItems(std::vector<TPersistent*>&& Items);

  private:
    std::vector<TPersistent*> items_;  // size() is the capacity
    int32_t count_ = 0;
};

enum TDuplicateMode : uint8_t { dmIgnore = 0, dmAccept = 1, dmError = 2 };

// Keeps items in the order of Compare, finds them by binary search, and applies Duplicates to
// equal keys. Compare is always called as Compare(key of the stored item, searched key).
class TSortedObjectList : public TObjectList {
  public:
    using TKey = const void*;

    explicit TSortedObjectList(TDuplicateMode Duplicates) : Duplicates(Duplicates) {}

    const char* ClassName() const override { return "TSortedObjectList"; }

    TDuplicateMode Duplicates;

    void Put(int32_t Index, TPersistent* Item) override;
    int32_t Add(TPersistent* Item) override;
    int32_t IndexOf(const TPersistent* Item) const override;
    void Insert(int32_t Index, TPersistent* Item) override;
    void LoadFromStream(std::istream& Stream) override;
    void SaveToStream(std::ostream& Stream) const override;

    virtual TKey KeyOf(const TPersistent* Item) const { return Item; }
    virtual int Compare(TKey Key1, TKey Key2) const = 0;
    virtual bool Search(TKey Key, int32_t& Index) const;

    // Adds every item as repeated Add calls would, in O(n log n) when the list is empty.
    // Returns the items that dmIgnore left out (the caller keeps them). With dmError a duplicate
    // raises and the list stays unchanged.
    std::vector<TPersistent*> AddAll(const std::vector<TPersistent*>& NewItems);
};

// The class registry behind container streaming: class name -> how to create, load and store.
struct tRegisterRec {
    std::string Name;
    std::function<TPersistent*()> Create;
    std::function<void(TPersistent&, std::istream&)> Load;
    std::function<void(const TPersistent&, std::ostream&)> Store;
};

// Registers a class; a name already present (letter case ignored) is left as it was.
void RegisterClass(tRegisterRec Rec);
// The record of Name (cut to 63 characters, letter case ignored), or nullptr.
const tRegisterRec* FindRegisteredClass(const std::string& Name);

}  // namespace brx
