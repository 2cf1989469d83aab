#include "waypoints/wpt_check.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>

#include "store/coding.h"
#include "store/index_build.h"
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
constexpr int kItemLen = ItemSize(kWptKeyLen);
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
PackedKey Pack(const std::uint8_t* chars, std::size_t length) {
  return MakeIndexPair(std::string_view(reinterpret_cast<const char*>(chars), length), 0).packed;
}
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

// Follows a free chain that starts at `first` through bytes 0-3 of each record;
// marks the records it reaches in `state` (which must hold 0 for unknown and
// `other` for records already known to be something else) and returns how many it
// reached.
std::int32_t WalkFreeChain(Checker& check, const std::string& file, FileBytes& bytes, std::size_t rec_len,
                           std::int32_t records, std::int32_t first, std::vector<std::uint8_t>& state,
                           const char* unit) {
  constexpr std::uint8_t kFree = 2;
  std::int32_t length = 0;
  std::string from = "header";
  for (std::int32_t p = first; p != -1;) {
    if (p < 1 || p >= records) {
      check.Add(file, "free chain", "the link in the " + from + " names " + unit + " " + Str(p) + ", outside the file");
      break;
    }
    if (state[p] == kFree) {
      check.Add(file, "free chain", "loops: the link in the " + from + " goes back to " + unit + " " + Str(p));
      break;
    }
    if (state[p] != 0) {
      check.Add(file, "free chain", std::string("reaches ") + unit + " " + Str(p) + ", which is in use");
      break;
    }
    state[p] = kFree;
    ++length;
    from = std::string(unit) + " " + Str(p);
    const std::uint8_t* link = bytes.At(static_cast<std::uint64_t>(p) * rec_len + kFreeLinkOffset, kI32Bytes);
    if (link == nullptr) {
      check.Add(file, "free chain", std::string(unit) + " " + Str(p) + " cannot be read");
      break;
    }
    p = GetI32(link);
  }
  return length;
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
  bool readable = false;
  std::int32_t records = 0;  // header included
  std::vector<std::uint8_t> in_use;  // per record number
  std::vector<PackedKey> id_key, name_key;  // of the records in use
};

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
  std::vector<std::uint8_t> state(data.records, 0);
  state[0] = 1;
  const std::int32_t chain = WalkFreeChain(check, file, *bytes, kWaypointRecSize, data.records,
                                           GetI32(&header[file_header::kFirstFree]), state, "record");
  CheckFreeCount(check, file, header, chain);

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
    if (state[n] != 0) continue;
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
      return Pack(rec + offset + 1, std::min<std::size_t>({rec[offset], capacity, std::size_t{kWptKeyLen}}));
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
static_assert(sizeof(IndexItem) == 16, "an item of a large index is kept for each of its keys");

struct IndexFile {
  bool readable = false;
  std::vector<IndexItem> items;  // in tree order
};

class IndexWalk {
 public:
  IndexWalk(Checker& check, std::string file, FileBytes& bytes, const Bytes& header, bool duplicates, IndexFile& out)
      : check_(check), file_(std::move(file)), bytes_(bytes), header_(header), duplicates_(duplicates), out_(out),
        pages_(static_cast<std::int32_t>(bytes.size() / kPageLen)), state_(pages_, 0) {
    state_[0] = 1;
  }

  void Run() {
    const std::int32_t root = GetI32(&header_[file_header::kIndexRoot]);
    if (root < 0 || root >= pages_) {
      check_.Add(file_, "header", "root page " + Str(root) + " is outside the file");
    } else if (root != 0) {
      Visit(root, 1, "header");
    }
    const std::int32_t chain =
        WalkFreeChain(check_, file_, bytes_, kPageLen, pages_, GetI32(&header_[file_header::kFirstFree]), state_, "page");
    CheckFreeCount(check_, file_, header_, chain);
    for (std::int32_t p = 1; p < pages_; ++p) {
      if (state_[p] == 0) check_.Add(file_, "page " + Str(p), "neither in the tree nor on the free chain");
    }
  }

 private:
  static constexpr std::uint8_t kInTree = 1;

  void Visit(std::int32_t page, int level, const std::string& from) {
    const std::string where = "page " + Str(page);
    if (page < 1 || page >= pages_) {
      check_.Add(file_, from, "names page " + Str(page) + ", outside the file");
      return;
    }
    if (state_[page] != 0) {
      check_.Add(file_, from, "names page " + Str(page) + ", which is already in the tree");
      return;
    }
    state_[page] = kInTree;
    if (level > kMaxTreeDepth) {
      check_.Add(file_, where, "lies " + Str(level) + " levels deep (at most " + Str(kMaxTreeDepth) + ")");
      return;
    }
    // A copy: the pages below are read before this one's items are done with.
    std::array<std::uint8_t, kPageLen> page_bytes;
    const std::uint8_t* read = bytes_.At(static_cast<std::uint64_t>(page) * kPageLen, kPageLen);
    if (read == nullptr) {
      check_.Add(file_, where, "cannot be read");
      return;
    }
    std::copy(read, read + kPageLen, page_bytes.begin());
    const std::uint8_t* p = page_bytes.data();
    int count = p[page_layout::kItemCount];
    if (level == 1 && count < 1) {
      check_.Add(file_, where, "the root holds 0 items (1 to 40 expected)");
    } else if (count > kPageItems || (level > 1 && count < kPageMinItems)) {
      check_.Add(file_, where, "holds " + Str(count) + " items (" + (level == 1 ? "1" : "20") + " to 40 expected)");
    }
    count = std::min(count, kPageItems);
    const std::int32_t left = GetI32(p + page_layout::kLeftPage);
    const bool leaf = left == 0;
    if (leaf) {
      if (leaf_depth_ == 0) leaf_depth_ = level;
      if (leaf_depth_ != level) {
        check_.Add(file_, where, "a leaf at depth " + Str(level) + ", the first leaf is at depth " + Str(leaf_depth_));
      }
    } else {
      Visit(left, level + 1, where + " left page");
    }
    for (int i = 1; i <= count; ++i) {
      const std::uint8_t* item = p + page_layout::kFirstItem + static_cast<std::size_t>(i - 1) * kItemLen;
      // Named only when there is a problem to report: most items have none.
      const auto item_where = [&where, i] { return where + " item " + Str(i); };
      IndexItem entry;
      entry.ref = GetI32(item + item_layout::kDataRef);
      entry.page = page;
      entry.item = i;
      int len = item[item_layout::kKeyLength];
      if (len > kWptKeyLen) {
        check_.Add(file_, item_where(), "key length byte " + Str(len) + " (at most 5)");
        len = kWptKeyLen;
      }
      entry.key = Pack(item + item_layout::kKeyChars, static_cast<std::size_t>(len));
      CheckOrder(entry, item_where);
      out_.items.push_back(entry);
      const std::int32_t right = GetI32(item + item_layout::kRightPage);
      if ((right == 0) != leaf) {
        check_.Add(file_, item_where(), leaf ? "a child page in a leaf" : "no child page in an inner page");
      }
      if (right != 0) Visit(right, level + 1, item_where() + " right page");
    }
  }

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
  std::vector<std::uint8_t> state_;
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
  auto reached_by = [&](PackedKey key) {
    if (sound.empty()) {
      for (const IndexItem& item : index.items) {
        if (item.ref >= 1 && item.ref < data.records && reached[item.ref]) sound.emplace_back(item.key, item.ref);
      }
      std::sort(sound.begin(), sound.end());
    }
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
    if (!by_name && !shown_key.empty()) {
      // An identifier reaches one record only: any one of those sharing it will do.
      if (const std::int32_t other = reached_by(key); other != 0) {
        SharedIdentifier(check, data_file, n, shown_key, other);
        continue;
      }
      const auto [first, is_first] = first_unreached.emplace(key, n);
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
