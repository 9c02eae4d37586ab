#pragma once
// The children of a position node, in the order they were attached: an intrusive list whose
// links live in the child nodes themselves, so that attaching and detaching never allocate.
// It owns nothing. A node is in at most one list at a time.

#include <cstddef>
#include <iterator>

#include "Vekt-Engine/Interface/IPositionNode.h"

namespace vekt {

class CChildList {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = IPositionNode*;
        using difference_type = std::ptrdiff_t;
        using pointer = IPositionNode* const*;
        using reference = IPositionNode* const&;

        Iterator() = default;
        explicit Iterator(IPositionNode* node) : node_(node) {}
        reference operator*() const { return node_; }
        Iterator& operator++() {
            node_ = node_->nextSibling_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        IPositionNode* node_ = nullptr;
    };

    CChildList() = default;
    CChildList(const CChildList&) = delete;
    CChildList& operator=(const CChildList&) = delete;

    Iterator begin() const { return Iterator(first_); }
    Iterator end() const { return Iterator(); }
    IPositionNode* First() const { return first_; }
    IPositionNode* Last() const { return last_; }
    static IPositionNode* Next(const IPositionNode* node) { return node->nextSibling_; }
    std::size_t Size() const { return size_; }
    bool Empty() const { return first_ == nullptr; }
    bool Contains(const IPositionNode* node) const { return node != nullptr && node->list_ == this; }

    // Appends node at the end. A node already in a list stays where it is: linking it twice
    // would corrupt both lists.
    void Append(IPositionNode* node) {
        if (node->list_ != nullptr) return;
        node->list_ = this;
        node->previousSibling_ = last_;
        node->nextSibling_ = nullptr;
        if (last_ != nullptr) {
            last_->nextSibling_ = node;
        } else {
            first_ = node;
        }
        last_ = node;
        ++size_;
    }

    // Unlinks node if it is in this list; any other node is left alone.
    void Remove(IPositionNode* node) {
        if (!Contains(node)) return;
        if (node->previousSibling_ != nullptr) {
            node->previousSibling_->nextSibling_ = node->nextSibling_;
        } else {
            first_ = node->nextSibling_;
        }
        if (node->nextSibling_ != nullptr) {
            node->nextSibling_->previousSibling_ = node->previousSibling_;
        } else {
            last_ = node->previousSibling_;
        }
        node->previousSibling_ = node->nextSibling_ = nullptr;
        node->list_ = nullptr;
        --size_;
    }

private:
    IPositionNode* first_ = nullptr;
    IPositionNode* last_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace vekt
