#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Circular doubly linked lists, known by their last node, used as the expression compiler's
// stacks and the index node cache.
namespace tz {

struct TzListNode {
    TzListNode* next = nullptr;
    TzListNode* prev = nullptr;
    uint16_t size = 0; // payload size + 10, as the node header counts it
    std::vector<uint8_t> payload;
};

// Owns its nodes; a node taken out by ListPop belongs to the caller.
class TzList {
public:
    TzList() = default;
    TzList(const TzList&) = delete;
    TzList& operator=(const TzList&) = delete;
    ~TzList();

    TzListNode* last = nullptr;
};

uint8_t* ListNewNode(TzList& list, size_t payloadSize);
void ListAppend(TzList& list, std::unique_ptr<TzListNode> node);
std::unique_ptr<TzListNode> ListPop(TzList& list);
// The node after the given one; the first for nullptr; nullptr after the last or when empty.
TzListNode* ListNext(const TzList& list, const TzListNode* node);

} // namespace tz
