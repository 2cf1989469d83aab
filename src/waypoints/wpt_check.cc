#include "waypoints/wpt_check.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "store/coding.h"
#include "store/free_chain.h"
#include "store/index_build.h"
#include "store/index_walk.h"
#include "store/keyindex.h"
#include "store/recfile.h"
#include "util/bounded_read.h"
#include "util/cp437.h"
#include "util/fd.h"
#include "waypoints/wpt_files.h"
#include "waypoints/wpt_record.h"

namespace aero {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kPageLen = PageLength(kWptKeyLen);
// The findings kept: a file damaged throughout (gigabytes of zeros) would
// otherwise give one for each of its millions of records. The rest are counted.
constexpr std::size_t kKeptFindings = 100000;

// A waypoint file read in pieces, never whole: a database of millions of
// waypoints, or a damaged file of gigabytes, costs the check what it keeps of
// each record and page, not the file's size again.
class FileBytes {
 public:
  // Nothing when the file cannot be opened or is not a regular file.
  static std::optional<FileBytes> Open(const std::filesystem::path& path) {
    FileBytes file;
    file.fd_.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st {};
    if (!file.fd_ || ::fstat(file.fd_.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    file.size_ = static_cast<std::uint64_t>(st.st_size);
    // A file of one piece or less is read at once: every read after is served from it.
    if (file.size_ > 0 && file.size_ <= kPiece) file.At(0, static_cast<std::size_t>(file.size_));
    file.next_ = 0;
    return file;
  }

  std::uint64_t size() const { return size_; }

  // The `length` bytes at `offset`, valid until the next call. Reads that go on
  // in order read ahead, twice as far each time up to a large piece, as the
  // system's own read-ahead does; a read out of order reads what it asks for.
  // Nullptr when they cannot be read (a disk error, or the file has become
  // shorter since it was opened).
  const std::uint8_t* At(std::uint64_t offset, std::size_t length) {
    const bool in_order = offset == next_;
    next_ = offset + length;
    if (offset >= start_ && offset + length <= start_ + buffer_.size()) return buffer_.data() + (offset - start_);
    run_ = in_order ? std::min(run_ + 1, 20) : 0;
    const std::uint64_t ahead = std::min<std::uint64_t>(kPiece, std::uint64_t{length} << run_);
    const std::uint64_t want = std::min<std::uint64_t>(ahead, size_ > offset ? size_ - offset : 0);
    buffer_.resize(static_cast<std::size_t>(std::max<std::uint64_t>(want, length)));
    start_ = offset;
    const long got = ReadFully(fd_.Get(), buffer_, static_cast<off_t>(offset));
    buffer_.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return buffer_.size() >= length ? buffer_.data() : nullptr;
  }

 private:
  static constexpr std::uint64_t kPiece = 1 << 20;
  UniqueFd fd_;
  std::uint64_t size_ = 0;
  Bytes buffer_;
  std::uint64_t start_ = 0;  // the file offset of buffer_[0]
  std::uint64_t next_ = 0;   // where the last read asked for ended
  int run_ = 0;              // reads in order in a row
};

// The header record, or what there is of it in a file shorter than one.
Bytes HeaderOf(FileBytes& file, int rec_len) {
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), rec_len));
  const std::uint8_t* at = file.At(0, length);
  return at ? Bytes(at, at + length) : Bytes();
}

// A key of at most five bytes packed into an integer whose order is the keys'
// order (the index build's packing), so that keys are compared and kept without
// a string each.
using PackedKey = std::uint64_t;
PackedKey Pack(std::string_view key) { return MakeIndexPair(key, 0).packed; }
std::string Unpack(PackedKey key) {
  std::string text;
  const int length = static_cast<int>((key >> 16) & 0xFF);
  for (int i = 0; i < length; ++i) text += static_cast<char>(key >> (56 - 8 * i));
  return text;
}

std::string Escaped(unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  return std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
}

// A key as a message shows it: quoted, its quotes and backslashes escaped too.
std::string Shown(const std::string& key) {
  // Escaping the quote and the backslash keeps the message unambiguous: a key of A, quote, B is
  // shown as "A\x22B", and a real backslash cannot be taken for the start of an escape.
  std::string out = "\"";
  for (char c : key) out += c == '"' || c == '\\' ? Escaped(static_cast<unsigned char>(c)) : TerminalText({&c, 1});
  return out + "\"";
}

std::string Str(std::int64_t n) { return std::to_string(n); }

class Checker {
 public:
  explicit Checker(std::vector<CheckFinding>& findings) : findings_(findings) {}

  void Add(const std::string& file, const std::string& where, const std::string& problem,
           std::int32_t shares_ident_with = 0) {
    if (findings_.size() < kKeptFindings) {
      findings_.push_back({file, where, problem, shares_ident_with});
    } else {
      ++not_kept_;
    }
  }

  // The findings beyond those kept, as one last finding.
  void AddCountOfTheRest(const std::string& file) {
    if (not_kept_ == 0) return;
    findings_.push_back({file, "check",
                         Str(not_kept_) + " more problems are not listed (the check keeps the first " +
                             Str(static_cast<std::int64_t>(kKeptFindings)) + ")",
                         0, not_kept_});
  }

 private:
  std::vector<CheckFinding>& findings_;
  std::int64_t not_kept_ = 0;
};

// Follows a free chain (store/free_chain.h) through the records of `bytes` and
// names where it goes wrong; `taken` names the records known to be in use.
FreeChainWalk CheckFreeChain(Checker& check, const std::string& file, FileBytes& bytes, std::size_t rec_len,
                             std::int32_t records, std::int32_t first, const std::function<bool(std::int32_t)>& taken,
                             const char* unit) {
  const auto link = [&bytes, rec_len](std::int32_t p) -> std::optional<std::int32_t> {
    const std::uint8_t* at = bytes.At(static_cast<std::uint64_t>(p) * rec_len + kFreeLinkOffset, kI32Bytes);
    if (at == nullptr) return std::nullopt;
    return GetI32(at);
  };
  FreeChainWalk walk = WalkFreeChain(first, records, link, taken);
  const auto named = [unit](std::int32_t p) { return std::string(unit) + " " + Str(p); };
  const std::string from = walk.from == 0 ? std::string("header") : named(walk.from);
  switch (walk.end) {
    case ChainEnd::kEnd:
      break;
    case ChainEnd::kOutsideFile:
      check.Add(file, "free chain", "the link in the " + from + " names " + named(walk.to) + ", outside the file");
      break;
    case ChainEnd::kLoop:
      check.Add(file, "free chain", "loops: the link in the " + from + " goes back to " + named(walk.to));
      break;
    case ChainEnd::kTaken:
      check.Add(file, "free chain", "reaches " + named(walk.to) + ", which is in use");
      break;
    case ChainEnd::kUnreadable:
      check.Add(file, "free chain", named(walk.from) + " cannot be read");
      break;
  }
  return walk;
}

// Header fields shared by the data file and the indexes (`bytes` is the header
// record of a file of `size` bytes); false when the file has no header at all,
// or more records than their numbers reach (nothing more can be checked).
bool CheckSizeAndHeader(Checker& check, const std::string& file, std::uint64_t size, const Bytes& bytes, int rec_len,
                        bool is_index) {
  const std::string unit = is_index ? "pages of " + Str(rec_len) + " bytes" : Str(rec_len) + "-byte records";
  const auto file_size = static_cast<std::int64_t>(size);
  if (size < static_cast<std::uint64_t>(rec_len)) {
    check.Add(file, "header", "the file of " + Str(file_size) + " bytes is shorter than its header record");
    return false;
  }
  if (bytes.size() < static_cast<std::size_t>(rec_len)) {
    check.Add(file, "header", "cannot be read");
    return false;
  }
  if (size / rec_len > static_cast<std::uint64_t>(kMaxRecordCount)) {
    check.Add(file, "size", Str(file_size) + " bytes hold more " + unit + " than their 32-bit numbers reach (" +
                                Str(kMaxRecordCount) + ")");
    return false;
  }
  if (size % rec_len != 0) {
    check.Add(file, "size", Str(file_size) + " bytes is not a whole number of " + unit + " (" +
                                Str(file_size % rec_len) + " bytes left over)");
  }
  const int stored_len = GetU16(&bytes[file_header::kRecordLength]);
  if (stored_len != rec_len) {
    check.Add(file, "header", "record length " + Str(stored_len) + " (" + Str(rec_len) + " expected)");
  }
  if (const std::int32_t root = GetI32(&bytes[file_header::kIndexRoot]); !is_index && root != 0) {
    check.Add(file, "header", "index root " + Str(root) + " in a data file (0 expected)");
  }
  const auto pad = std::find_if(bytes.begin() + file_header::kFieldsLength, bytes.begin() + rec_len,
                                [](std::uint8_t b) { return b != 0; });
  if (pad != bytes.begin() + rec_len) {
    check.Add(file, "header", "byte " + Str(pad - bytes.begin()) + " after the header fields is not zero");
  }
  return true;
}

void CheckFreeCount(Checker& check, const std::string& file, const Bytes& bytes, std::int32_t chain_length) {
  const std::int32_t count = GetI32(&bytes[file_header::kFreeCount]);
  if (count != chain_length) {
    check.Add(file, "header", "free count " + Str(count) + ", but the free chain holds " + Str(chain_length));
  }
}

// ---- the data file ----

struct DataFile {
  // Set once the header record is there, even if other problems were found. While it is false the
  // vectors below are empty and must not be indexed.
  bool readable = false;
  std::int32_t records = 0;  // header included
  std::vector<std::uint8_t> in_use;  // per record number
  // Indexed by record number like in_use; the slots of records not in use hold 0 and mean nothing,
  // so in_use has to be tested first.
  std::vector<PackedKey> id_key, name_key;  // of the records in use
};

// A text field of a record is stored as a length byte at `offset` with its characters after it;
// `capacity` is the largest length that byte may hold.
struct TextField {
  int offset;
  std::size_t capacity;
  const char* label;
};
constexpr TextField kTextFields[] = {{wpt_offset::kIdent, kIdentLen, "identifier"},
                                     {wpt_offset::kName, kWptNameLen, "name"},
                                     {wpt_offset::kPatternAlt, kPatternAltLen, "pattern altitude"},
                                     {wpt_offset::kComNavType, kComNavTypeLen, "com/nav type"},
                                     {wpt_offset::kFrequency, kFrequencyLen, "frequency"}};

DataFile CheckDataFile(Checker& check, const std::filesystem::path& path) {
  const std::string file = path.filename().string();
  DataFile data;
  auto bytes = FileBytes::Open(path);
  if (!bytes) {
    check.Add(file, "file", "missing or unreadable");
    return data;
  }
  const Bytes header = HeaderOf(*bytes, kWaypointRecSize);
  if (!CheckSizeAndHeader(check, file, bytes->size(), header, kWaypointRecSize, false)) return data;
  data.readable = true;
  data.records = static_cast<std::int32_t>(bytes->size() / kWaypointRecSize);
  const FreeChainWalk chain = CheckFreeChain(check, file, *bytes, kWaypointRecSize, data.records,
                                             GetI32(&header[file_header::kFirstFree]), {}, "record");
  CheckFreeCount(check, file, header, chain.length);

  data.in_use.assign(data.records, 0);
  data.id_key.resize(data.records);
  data.name_key.resize(data.records);
  for (std::int32_t n = 1; n < data.records; ++n) {
    const std::uint8_t* rec = bytes->At(static_cast<std::uint64_t>(n) * kWaypointRecSize, kWaypointRecSize);
    if (rec == nullptr) {
      check.Add(file, "record " + Str(n), "cannot be read (the file is shorter than when the check began)");
      data.records = n;
      break;
    }
    if (chain.free[n]) continue;
    if (GetI32(rec + wpt_offset::kStatus) != 0) {
      // Off the chain: freed since the last header write, or damage.
      const std::string problem =
          WaypointRecordProblem(std::span<const std::uint8_t, kWaypointRecSize>(rec, kWaypointRecSize), data.records);
      if (!problem.empty()) check.Add(file, "record " + Str(n), "holds " + problem);
      continue;
    }
    data.in_use[n] = 1;
    bool length_damaged = rec[wpt_offset::kIdent] == 0;
    for (const TextField& field : kTextFields) {
      if (rec[field.offset] > field.capacity) {
        length_damaged = true;
        check.Add(file, "record " + Str(n),
                  std::string(field.label) + " length byte " + Str(rec[field.offset]) + " (at most " +
                      Str(static_cast<std::int64_t>(field.capacity)) + ")");
      }
    }
    auto key = [rec](int offset, std::size_t capacity) {
      return Pack(std::string_view(reinterpret_cast<const char*>(rec + offset + 1),
                                   std::min<std::size_t>({rec[offset], capacity, std::size_t{kWptKeyLen}})));
    };
    data.id_key[n] = key(wpt_offset::kIdent, kIdentLen);
    data.name_key[n] = key(wpt_offset::kName, kWptNameLen);
    if (rec[wpt_offset::kIdent] == 0) check.Add(file, "record " + Str(n), "in use without an identifier");
    // The rest of what the screens and the plan rely on (ranges, control bytes).
    if (length_damaged) continue;
    const std::string problem =
        WaypointRecordProblem(std::span<const std::uint8_t, kWaypointRecSize>(rec, kWaypointRecSize), data.records);
    if (!problem.empty()) check.Add(file, "record " + Str(n), "holds " + problem);
  }
  return data;
}

// ---- an index ----

struct IndexItem {
  PackedKey key = 0;
  std::int32_t ref = 0;
  std::int32_t page : 26 = 0;  // page numbers of an index stay far below 2^25
  std::uint32_t item : 6 = 0;  // 1..40
};
// The key takes 8 bytes, the reference 4, and page and item share the last 4 as 26 + 6 bits. Six
// bits hold up to 63, enough for the 40 items of a page.
static_assert(sizeof(IndexItem) == 16, "an item of a large index is kept for each of its keys");

struct IndexFile {
  bool readable = false;
  std::vector<IndexItem> items;  // in tree order
};

// The walk of an index's tree (store/index_walk.h) through the file's bytes,
// naming every problem of its pages on the way; then its free chain, and the
// pages that are neither.
class IndexWalk : public TreeVisitor {
 public:
  IndexWalk(Checker& check, std::string file, FileBytes& bytes, const Bytes& header, bool duplicates, IndexFile& out)
      : check_(check), file_(std::move(file)), bytes_(bytes), header_(header), duplicates_(duplicates), out_(out),
        pages_(static_cast<std::int32_t>(bytes.size() / kPageLen)) {}

  void Run() {
    const auto read = [this](std::int32_t page) { return bytes_.At(static_cast<std::uint64_t>(page) * kPageLen, kPageLen); };
    const std::vector<bool> in_tree =
        WalkTree({GetI32(&header_[file_header::kIndexRoot]), pages_, kWptKeyLen, duplicates_, read}, *this);
    const FreeChainWalk chain =
        CheckFreeChain(check_, file_, bytes_, kPageLen, pages_, GetI32(&header_[file_header::kFirstFree]),
                       [&in_tree](std::int32_t p) { return in_tree[p]; }, "page");
    CheckFreeCount(check_, file_, header_, chain.length);
    for (std::int32_t p = 1; p < pages_; ++p) {
      if (!in_tree[p] && !chain.free[p]) check_.Add(file_, "page " + Str(p), "neither in the tree nor on the free chain");
    }
  }

  bool Refused(const PageLink& from, std::int32_t page, int depth, LinkProblem problem) override {
    const std::string where = "page " + Str(page);
    switch (problem) {
      case LinkProblem::kOutsideFile:
        if (from.page == 0) {
          check_.Add(file_, "header", "root page " + Str(page) + " is outside the file");
        } else {
          check_.Add(file_, Where(from), "names page " + Str(page) + ", outside the file");
        }
        break;
      case LinkProblem::kReachedTwice:
        check_.Add(file_, Where(from), "names page " + Str(page) + ", which is already in the tree");
        break;
      case LinkProblem::kTooDeep:
        check_.Add(file_, where, "lies " + Str(depth) + " levels deep (at most " + Str(kMaxTreeDepth) + ")");
        break;
      case LinkProblem::kUnreadable:
        check_.Add(file_, where, "cannot be read");
        break;
    }
    return true;  // the rest of the tree is checked all the same
  }

  void Entered(std::int32_t number, int depth, const PageView& page) override {
    const std::string where = "page " + Str(number);
    const int count = page.Count();
    if (depth == 1 && count < 1) {
      check_.Add(file_, where, "the root holds 0 items (1 to 40 expected)");
    } else if (count > kPageItems || (depth > 1 && count < kPageMinItems)) {
      check_.Add(file_, where, "holds " + Str(count) + " items (" + (depth == 1 ? "1" : "20") + " to 40 expected)");
    }
    if (!page.IsLeaf()) return;
    if (leaf_depth_ == 0) leaf_depth_ = depth;
    if (leaf_depth_ != depth) {
      check_.Add(file_, where, "a leaf at depth " + Str(depth) + ", the first leaf is at depth " + Str(leaf_depth_));
    }
  }

  void Item(std::int32_t number, int i, const PageView& page) override {
    // Named only when there is a problem to report: most items have none.
    const auto item_where = [number, i] { return "page " + Str(number) + " item " + Str(i); };
    IndexItem entry;
    entry.ref = page.Ref(i);
    entry.page = number;
    entry.item = static_cast<std::uint32_t>(i);
    if (page.KeyLengthOf(i) > kWptKeyLen) {
      check_.Add(file_, item_where(), "key length byte " + Str(page.KeyLengthOf(i)) + " (at most 5)");
    }
    entry.key = Pack(page.Key(i));
    CheckOrder(entry, item_where);
    out_.items.push_back(entry);
    if ((page.Child(i) == 0) != page.IsLeaf()) {
      check_.Add(file_, item_where(), page.IsLeaf() ? "a child page in a leaf" : "no child page in an inner page");
    }
  }

 private:
  // "header", "page 12 left page", "page 12 item 3 right page".
  static std::string Where(const PageLink& link) {
    if (link.page == 0) return "header";
    const std::string page = "page " + Str(link.page);
    return link.child == 0 ? page + " left page" : page + " item " + Str(link.child) + " right page";
  }

  // Compares an item with the one just before it, so one misplaced key does not condemn all that
  // follow: in A, C, B, D only B is reported. With duplicates allowed, equal keys must have rising
  // record numbers: 3 then 7 passes, 7 then 3 or 3 twice does not. `where` is a callable, so its
  // text is built for a finding only.
  template <class Where>
  void CheckOrder(const IndexItem& entry, const Where& where) {
    if (out_.items.empty()) return;
    const IndexItem& prev = out_.items.back();
    if (prev.key < entry.key || (duplicates_ && prev.key == entry.key && prev.ref < entry.ref)) return;
    const std::string key = Shown(Unpack(entry.key));
    if (prev.key > entry.key) {
      check_.Add(file_, where(), "key " + key + " comes after " + Shown(Unpack(prev.key)) + ": out of order");
    } else if (!duplicates_) {
      check_.Add(file_, where(), "key " + key + " appears twice in an index of unique keys");
    } else {
      check_.Add(file_, where(), "equal keys " + key + " of records " + Str(prev.ref) + " and " + Str(entry.ref) +
                                   " are not in record order");
    }
  }

  Checker& check_;
  std::string file_;
  FileBytes& bytes_;
  const Bytes& header_;
  bool duplicates_;
  IndexFile& out_;
  std::int32_t pages_;
  int leaf_depth_ = 0;
};

IndexFile CheckIndex(Checker& check, const std::filesystem::path& path, bool duplicates) {
  const std::string file = path.filename().string();
  IndexFile index;
  auto bytes = FileBytes::Open(path);
  if (!bytes) {
    check.Add(file, "file", "missing or unreadable");
    return index;
  }
  const Bytes header = HeaderOf(*bytes, kPageLen);
  if (!CheckSizeAndHeader(check, file, bytes->size(), header, kPageLen, true)) return index;
  index.readable = true;
  IndexWalk(check, file, *bytes, header, duplicates, index).Run();
  return index;
}

// ---- the three together ----

// Record `n` holds the identifier `key` of record `other` as well: no rebuild
// mends that, one of the two must go.
void SharedIdentifier(Checker& check, const std::string& data_file, std::int32_t n, const std::string& key,
                      std::int32_t other) {
  check.Add(data_file, "record " + Str(n),
            "has the identifier " + Shown(key) + " of record " + Str(other) + " too; an identifier reaches one record only",
            other);
}

// Every entry names a record in use with the entry's key; every record in use has
// its entry. An entry that is sound marks its record reached; the places and
// texts of messages are made only for the entries that are not.
void CrossCheck(Checker& check, const DataFile& data, const std::string& data_file, const IndexFile& index,
                const std::string& file, bool by_name) {
  const char* what = by_name ? "name" : "identifier";
  const std::vector<PackedKey>& keys = by_name ? data.name_key : data.id_key;
  std::vector<std::uint8_t> reached(static_cast<std::size_t>(std::max(data.records, 1)), 0);
  for (const IndexItem& item : index.items) {
    const bool in_file = item.ref >= 1 && item.ref < data.records;
    // The order of the tests matters: in_file guards the lookups by item.ref, which comes from the
    // file and may be any number, 0 and negative ones included.
    if (in_file && data.in_use[item.ref] && keys[item.ref] == item.key) {
      reached[item.ref] = 1;
      continue;
    }
    const std::string where = "page " + Str(item.page) + " item " + Str(item.item);
    const std::string named = "key " + Shown(Unpack(item.key)) + " names record " + Str(item.ref);
    if (!in_file) {
      check.Add(file, where, named + ", outside " + data_file);
    } else if (!data.in_use[item.ref]) {
      check.Add(file, where, named + ", which is not in use");
    } else {
      check.Add(file, where, named + ", whose " + what + " key is " + Shown(Unpack(keys[item.ref])));
    }
  }
  // The record a sound identifier entry reaches by `key`, 0 for none; made only
  // when a record is not reached, so a sound database costs nothing here.
  std::vector<std::pair<PackedKey, std::int32_t>> sound;
  // Gives 0 when no entry is found, which cannot be mistaken for a record, as record 0 is the
  // header.
  auto reached_by = [&](PackedKey key) {
    if (sound.empty()) {
      for (const IndexItem& item : index.items) {
        if (item.ref >= 1 && item.ref < data.records && reached[item.ref]) sound.emplace_back(item.key, item.ref);
      }
      std::sort(sound.begin(), sound.end());
    }
    // Record numbers start at 1, so the pair (key, 0) sorts just before all pairs of that key and
    // the search lands on its lowest record.
    const auto at = std::lower_bound(sound.begin(), sound.end(), std::make_pair(key, std::int32_t{0}));
    return at != sound.end() && at->first == key ? at->second : 0;
  };
  // Records not reached by an identifier no entry has: the first of each, to name
  // the later ones as sharing it.
  std::map<PackedKey, std::int32_t> first_unreached;
  for (std::int32_t n = 1; n < data.records; ++n) {
    if (!data.in_use[n] || reached[n]) continue;
    const PackedKey key = keys[n];
    const std::string shown_key = Unpack(key);
    // Sharing is looked for among identifiers only, since different waypoints may have equal name
    // keys. Records without an identifier are left out, as their empty keys would all seem to be
    // shared.
    if (!by_name && !shown_key.empty()) {
      // An identifier reaches one record only: any one of those sharing it will do.
      if (const std::int32_t other = reached_by(key); other != 0) {
        SharedIdentifier(check, data_file, n, shown_key, other);
        // Skips the "not reachable" finding, because the index does hold this identifier, for
        // another record. If records 3 and 8 both have BOS and the entry names 3, record 8 gets
        // just the finding that it shares BOS with 3.
        continue;
      }
      const auto [first, is_first] = first_unreached.emplace(key, n);
      // No entry has this identifier, so a later record gets two findings. With BOS in records 3
      // and 8 and in no entry, 3 is not reachable, while 8 shares it with 3 and is not reachable
      // either.
      if (!is_first) SharedIdentifier(check, data_file, n, shown_key, first->second);
    }
    check.Add(data_file, "record " + Str(n),
              std::string("not reachable by its ") + what + " " + Shown(shown_key) + " in " + file);
  }
}

}  // namespace

std::vector<CheckFinding> CheckWaypointFiles(const std::filesystem::path& data_path,
                                             const std::filesystem::path& id_path,
                                             const std::filesystem::path& name_path) {
  std::vector<CheckFinding> findings;
  Checker check(findings);
  // What runs out of memory is told with the file it was checking.
  const DataFile data =
      NameFileWhenOutOfMemory(data_path, "check", [&] { return CheckDataFile(check, data_path); });
  const IndexFile ids = NameFileWhenOutOfMemory(id_path, "check", [&] { return CheckIndex(check, id_path, false); });
  const IndexFile names =
      NameFileWhenOutOfMemory(name_path, "check", [&] { return CheckIndex(check, name_path, true); });
  const std::string data_file = data_path.filename().string();
  NameFileWhenOutOfMemory(data_path, "check", [&] {
    if (data.readable && ids.readable) CrossCheck(check, data, data_file, ids, id_path.filename().string(), false);
    if (data.readable && names.readable) {
      CrossCheck(check, data, data_file, names, name_path.filename().string(), true);
    }
  });
  check.AddCountOfTheRest(data_file);
  return findings;
}

std::vector<CheckFinding> CheckWaypointDatabase(const std::filesystem::path& dir) {
  return CheckWaypointFiles(dir / kWptDataFileName, dir / kWptIdFileName, dir / kWptNameFileName);
}

std::string FindingText(const CheckFinding& finding) {
  return finding.file + ", " + finding.where + ": " + finding.problem;
}

std::string TerminalText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (unsigned char c : cp437) {
    // Control bytes are written as escapes, so text from a damaged file cannot move the cursor or
    // change the terminal's state: byte 0x1B becomes \x1B. 0xFF is a no-break space in code page
    // 437 and would look like an ordinary blank.
    if (c < 0x20 || c == 0x7F || c == 0xFF) {
      out += Escaped(c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += Cp437ToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
    }
  }
  return out;
}

}  // namespace aero
