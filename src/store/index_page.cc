#include "store/index_page.h"

namespace aero {

namespace {

bool ValidChild(std::int32_t child, std::int32_t pages) { return child >= 0 && child < pages; }

// Whether item i sorts after item i - 1 as the tree requires.
bool InOrder(const PageView& page, int i, bool duplicates) {
  const int c = CompareKeys(page.Key(i - 1), page.Key(i));
  if (c != 0 || !duplicates) return c < 0;
  return page.Ref(i - 1) < page.Ref(i);
}

}  // namespace

bool PageLooksSound(const PageView& page, std::int32_t number, std::int32_t pages, bool duplicates) {
  if (page.Count() > kPageItems || !ValidChild(page.Child(0), pages) || page.Child(0) == number) return false;
  const bool leaf = page.IsLeaf();
  if (!leaf && page.Count() < 1) return false;
  for (int i = 1; i <= page.Count(); ++i) {
    const std::int32_t child = page.Child(i);
    if (!ValidChild(child, pages) || (child == 0) != leaf || (!leaf && child == number)) return false;
    if (page.KeyLengthOf(i) > page.KeyLength()) return false;
    if (i > 1 && !InOrder(page, i, duplicates)) return false;
  }
  return true;
}

}  // namespace aero
