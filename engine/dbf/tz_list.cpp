/*
 * Links nodes in a ring whose last node leads on to the first, so the list needs one pointer.
 * Appending and popping both work at the last node, while ListNext walks from the oldest. The
 * links own a node while it is in the ring; ListPop hands it back as a unique_ptr.
 */
#include "engine/dbf/tz_list.h"

namespace tz {

namespace {

constexpr size_t kNodeHeader = 10;

} // namespace

TzList::~TzList()
{
    while (last)
        ListPop(*this);
}

uint8_t* ListNewNode(TzList& list, size_t payloadSize)
{
    auto node = std::make_unique<TzListNode>();
    // The size is 16 bits wide, so a payload may have at most 65525 bytes.
    node->size = static_cast<uint16_t>(payloadSize + kNodeHeader);
    node->payload.assign(payloadSize, 0);
    // Taken before the node is moved away; it stays valid while the node lives and its payload is
    // not resized.
    uint8_t* payload = node->payload.data();
    ListAppend(list, std::move(node));
    return payload;
}

void ListAppend(TzList& list, std::unique_ptr<TzListNode> node)
{
    TzListNode* n = node.release();
    if (!list.last) {
        n->next = n;
        n->prev = n;
    } else {
        TzListNode* first = list.last->next;
        n->prev = list.last;
        n->next = first;
        list.last->next = n;
        first->prev = n;
    }
    list.last = n;
}

std::unique_ptr<TzListNode> ListPop(TzList& list)
{
    TzListNode* n = list.last;
    if (!n)
        return nullptr;
    if (n->next == n) {
        list.last = nullptr;
    } else {
        n->prev->next = n->next;
        n->next->prev = n->prev;
        list.last = n->prev;
    }
    n->next = n->prev = nullptr;
    return std::unique_ptr<TzListNode>(n);
}

TzListNode* ListNext(const TzList& list, const TzListNode* node)
{
    if (!list.last)
        return nullptr;
    if (!node)
        return list.last->next;
    return node == list.last ? nullptr : node->next;
}

} // namespace tz
