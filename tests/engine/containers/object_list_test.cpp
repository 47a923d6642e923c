// Containers: growth, ownership, the three equal-key policies, bulk adding and streaming.
#include "engine/containers/object_list.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace brx {
namespace {

// An item that counts its destructions and carries a sort key.
struct Item : TPersistent {
    // Both arguments are optional: a null deaths pointer means the item's destruction is not
    // counted, which suits items that live on the stack.
    explicit Item(int key = 0, int* deaths = nullptr) : key(key), deaths(deaths) {}
    // Each destruction bumps the shared counter once, so a test can tell whether a list freed its
    // items, forgot them, or freed them twice.
    ~Item() override {
        if (deaths) ++*deaths;
    }
    // This name appears in the "not in item list" message checked below and is the key under which
    // the streaming test registers the class.
    const char* ClassName() const override { return "TTestItem"; }
    int key;
    int* deaths;
};

// Orders by key through plain subtraction, which is exact for the small keys used here; keys 5 and
// 1 give 4, so key 1 sorts first.
struct IntList : TSortedObjectList {
    using TSortedObjectList::TSortedObjectList;
    int Compare(TKey a, TKey b) const override {
        return static_cast<const Item*>(a)->key - static_cast<const Item*>(b)->key;
    }
};

TEST(ObjectList, GrowsLinearlyInSteps) {
    // The cases pin the growth step: a capacity of 0 or 4 grows by 4, 5 or 8 grows by 8, and 9
    // grows by 16.
    const std::pair<int, int> cases[] = {{0, 4}, {4, 8}, {5, 13}, {8, 16}, {9, 25}};
    for (auto [from, to] : cases) {
        TObjectList list;
        list.SetCapacity(from);
        list.Grow();
        EXPECT_EQ(list.Capacity(), to) << "from " << from;
    }
}

TEST(ObjectList, RangeErrorsNameTheIndex) {
    TObjectList list;
    // Both First and Adjacent throw on an empty list rather than returning null.
    EXPECT_THROW(list.First(), EListError);
    EXPECT_THROW(list.Adjacent(nullptr, true), EListError);
    try {
        list.Insert(3, nullptr);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
    // Asking for one slot past MaxListSize is refused before any allocation.
    EXPECT_THROW(list.SetCapacity(TObjectList::MaxListSize + 1), EListError);
    // The item is not in the list, so Adjacent reports it by its ClassName.
    Item outsider;
    EXPECT_THROW(
        {
            try {
                list.Adjacent(&outsider, true);
            } catch (const EListError& e) {
                EXPECT_STREQ(e.what(), "tObject TTestItem not in item list");
                throw;
            }
        },
        EListError);
}

TEST(ObjectList, ClearForgetsAndDestructionFrees) {
    int deaths = 0;
    auto* a = new Item(1, &deaths);
    auto* b = new Item(2, &deaths);
    {
        TObjectList list;
        list.Add(a);
        list.Add(b);
        // Passing true to Adjacent steps forward, so the last item has no neighbour and b follows
        // a.
        EXPECT_EQ(list.Adjacent(list.Last(), true), nullptr);
        EXPECT_EQ(list.Adjacent(a, true), b);
        // Clear only drops the pointers: nothing dies here, and the same items can be added again.
        list.Clear();
        EXPECT_EQ(deaths, 0);
        list.Add(a);
        list.Add(b);
    }
    // Leaving the scope destroys the owning list, and it frees both items exactly once.
    EXPECT_EQ(deaths, 2);
    {
        TObjectList view;  // a view forgets, never frees
        view.OwnsItems = false;
        Item c(3, &deaths);
        view.Add(&c);
    }
    EXPECT_EQ(deaths, 3);  // only c's own end
}

TEST(SortedObjectList, EqualKeyPolicies) {
    Item a(5), b(5), c(5), low(1);
    IntList ignore(dmIgnore);
    // These items live on the stack, so each list in this test must not own them.
    ignore.OwnsItems = false;
    ignore.Add(&a);
    ignore.Add(&b);
    // Under dmIgnore, the later of two equal keys is dropped and the first one stays.
    EXPECT_EQ(ignore.Count(), 1);
    EXPECT_EQ(ignore[0], &a);

    IntList accept(dmAccept);
    accept.OwnsItems = false;
    for (Item* p : {&a, &b, &c}) accept.Add(p);
    accept.Add(&low);
    // Under dmAccept, a newer item with an equal key goes in front of the older ones, giving low,
    // c, b, a.
    EXPECT_EQ(accept[0], &low);
    EXPECT_EQ(accept[1], &c);
    EXPECT_EQ(accept[2], &b);
    EXPECT_EQ(accept[3], &a);
    EXPECT_EQ(accept.IndexOf(&b), 1);  // any equal key, first of its run
    // Writing a slot directly is refused in a sorted list, even with an item that is already in
    // it.
    EXPECT_THROW(accept.Put(0, &a), EListError);

    IntList error(dmError);
    error.OwnsItems = false;
    error.Add(&a);
    try {
        error.Add(&b);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "Duplicate Object index");
    }
    // The refused duplicate is not inserted.
    EXPECT_EQ(error.Count(), 1);
    Item other(5);
    // Lookup goes by key, not by identity, so a distinct item with key 5 is found at 0.
    EXPECT_EQ(error.IndexOf(&other), 0);
}

// The bulk path must give exactly the order of repeated Add, for every policy.
TEST(SortedObjectList, AddAllMatchesRepeatedAdd) {
    // A fixed seed makes every round reproducible.
    std::mt19937 rng(7);
    for (TDuplicateMode mode : {dmAccept, dmIgnore, dmError}) {
        for (int round = 0; round < 50; ++round) {
            std::vector<Item> items(rng() % 40);
            // Under dmError, keys are spread over 1000 so most rounds finish without a duplicate;
            // the other policies use 8 keys so that equal runs are common.
            for (auto& it : items) it.key = int(rng() % (mode == dmError ? 1000 : 8));
            // Items that arrive in order take a shortcut that must agree as well.
            if (round % 4 == 0) {
                std::vector<int> keys;
                for (const auto& it : items) keys.push_back(it.key);
                std::sort(keys.begin(), keys.end());
                // Assigns the sorted keys to the items in order, so the list receives them already
                // in sequence.
                for (size_t k = 0; k < keys.size(); ++k) items[k].key = keys[k];
            }
            std::vector<TPersistent*> ptrs;
            for (auto& it : items) ptrs.push_back(&it);

            IntList one(mode), bulk(mode);
            one.OwnsItems = bulk.OwnsItems = false;
            bool oneThrew = false, bulkThrew = false;
            std::vector<TPersistent*> oneIgnored;
            try {
                for (TPersistent* p : ptrs)
                    if (one.Add(p) < 0) oneIgnored.push_back(p);
            } catch (const EListError&) {
                oneThrew = true;
            }
            std::vector<TPersistent*> bulkIgnored;
            try {
                bulkIgnored = bulk.AddAll(ptrs);
            } catch (const EListError&) {
                bulkThrew = true;
            }
            ASSERT_EQ(oneThrew, bulkThrew);
            if (bulkThrew) {
                // A throwing AddAll must leave the list empty, while the one-by-one list keeps
                // whatever it had taken before the throw.
                EXPECT_EQ(bulk.Count(), 0);
                continue;
            }
            ASSERT_EQ(std::vector<TPersistent*>(one.begin(), one.end()),
                      std::vector<TPersistent*>(bulk.begin(), bulk.end()));
            // The ignored items are compared as sets, because the two paths need not report them
            // in the same order.
            std::sort(oneIgnored.begin(), oneIgnored.end());
            std::sort(bulkIgnored.begin(), bulkIgnored.end());
            EXPECT_EQ(oneIgnored, bulkIgnored);
        }
    }
}

TEST(ObjectListStreaming, RoundTripsRegisteredClassesAndRefusesOthers) {
    // Registers a factory, a reader and a writer, each storing the key as a single byte.
    RegisterClass({"TTestItem", [] { return new Item; },
                   [](TPersistent& p, std::istream& in) { static_cast<Item&>(p).key = in.get(); },
                   [](const TPersistent& p, std::ostream& out) {
                       out.put(char(static_cast<const Item&>(p).key));
                   }});
    IntList list(dmAccept);
    list.Add(new Item(3));
    list.Add(new Item(1));
    std::stringstream bytes;
    list.SaveToStream(bytes);
    // Only the first six bytes of the stream are pinned.
    EXPECT_EQ(bytes.str().substr(0, 6), std::string("\x01\x01\x02\0\0\0", 6));

    IntList copy(dmIgnore);
    copy.LoadFromStream(bytes);
    // The duplicate policy travels in the stream and replaces the one the loading list was built
    // with.
    EXPECT_EQ(copy.Duplicates, dmAccept);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(static_cast<Item*>(copy[0])->key, 1);

    // A stream naming a class that was never registered cannot be loaded.
    std::stringstream unknown(std::string("\x01\x01\0\0\0\x05TNone", 11));
    TObjectList plain;
    EXPECT_THROW(plain.LoadFromStream(unknown), EClassNotFound);
    struct Stranger : TPersistent {};
    TObjectList withStranger;
    withStranger.Add(new Stranger);
    std::stringstream sink;
    // Saving fails both for an unregistered class and for a null slot.
    EXPECT_THROW(withStranger.SaveToStream(sink), EClassNotFound);
    TObjectList withNil;
    withNil.Add(nullptr);
    EXPECT_THROW(withNil.SaveToStream(sink), EClassNotFound);
    // A hostile count does not allocate ahead of the items that really arrive.
    std::stringstream huge(std::string("\x01\xff\xff\xff\x1f", 5));
    EXPECT_THROW(plain.LoadFromStream(huge), EListError);
}

}  // namespace
}  // namespace brx
