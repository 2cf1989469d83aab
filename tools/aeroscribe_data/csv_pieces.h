// The data rows of a large source parsed on a pool of threads: the source is
// read a round at a time (CsvSourceRest), each round cut at line ends into
// pieces that the threads parse at once, each from its start as if a record
// began there. A quoted field may hold line ends, so a cut can fall inside a
// record: the piece before then says so (CsvParser::CutInsideRecord), and the
// piece after it is parsed again from that record's start, on the caller's
// thread (a round's last piece hands the record on to the next round). The rows
// are what the parser of the whole text gives, with its line numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/aeroscribe_data/csv.h"
#include "tools/aeroscribe_data/work_pool.h"

namespace aero::tools {

struct CsvPieceSizes {
  std::size_t round = std::size_t{512} << 10;  // read while the round before is parsed
  std::size_t piece = std::size_t{32} << 10;  // parsed by one thread
};

// Reads every data row of `table` (its header read, nothing after it): `convert`
// (const CsvRow&, Result&) makes each row's result on the pool's threads, the
// row's error judged and set (CsvTable::JudgeWidth) but its line not yet known;
// `take` (std::size_t line, Result&) then gets the results on the caller's
// thread in the order of the rows while the next round is parsed. Throws
// CsvReadError when the source cannot be read on, after the pool is done.
template <class Result, class Convert, class Take>
void ReadCsvInPieces(CsvTable& table, WorkPool& pool, Convert convert, Take take, CsvPieceSizes sizes = {}) {
  struct Piece {
    std::size_t begin = 0, end = 0;  // in the round's text
    std::size_t lines = 0;           // line ends from begin to where the parse stopped
    std::size_t cut_at = std::string::npos;  // a record cut by the piece's end begins here
    std::vector<std::pair<std::size_t, Result>> rows;  // line from the piece's first, result
  };
  struct Round {
    std::string text;
    bool last = false;  // reaches the end of the source
    std::vector<Piece> pieces;
  };
  CsvSourceRest rest = table.TakeRest();
  const auto parse = [&table, &convert](const Round& round, Piece& piece, bool ends_source) {
    piece.rows.clear();
    CsvParser parser = CsvParser::Piece(std::string_view(round.text).substr(piece.begin, piece.end - piece.begin), ends_source);
    CsvRow row;
    while (parser.Next(row)) {
      table.JudgeWidth(row);
      auto& [line, result] = piece.rows.emplace_back(row.line, Result{});
      convert(row, result);
    }
    piece.lines = parser.line() - 1;
    piece.cut_at = parser.CutInsideRecord() ? piece.begin + parser.CutAt() : std::string::npos;
  };
  const auto start = [&pool, &parse, &sizes](Round& round) {
    round.pieces.clear();
    for (std::size_t at = 0; at < round.text.size();) {
      const std::size_t end = CsvLineEndAfter(round.text, std::min(round.text.size(), at + sizes.piece) - 1);
      round.pieces.emplace_back().begin = at;
      round.pieces.back().end = end;
      at = end;
    }
    pool.Start(round.pieces.size(), [&round, &parse](std::size_t i) {
      parse(round, round.pieces[i], round.last && i + 1 == round.pieces.size());
    });
  };
  // The pieces after one that a record's quoted field ran past, parsed again
  // from that record; what the round's end cut is given back.
  const auto mend = [&parse](Round& round) {
    for (std::size_t i = 0; i < round.pieces.size(); ++i) {
      const std::size_t cut = round.pieces[i].cut_at;
      if (cut == std::string::npos) continue;
      if (i + 1 == round.pieces.size()) return round.text.substr(cut);
      round.pieces[i + 1].begin = cut;
      parse(round, round.pieces[i + 1], round.last && i + 2 == round.pieces.size());
    }
    return std::string();
  };
  // Rounds are not given up while the pool is at one of them.
  struct WaitOnExit {
    WorkPool& pool;
    ~WaitOnExit() {
      try {
        pool.Wait();
      } catch (...) {
      }
    }
  };
  Round rounds[2];
  WaitOnExit wait_on_exit{pool};
  std::size_t line = rest.line();
  if (!rest.ReadOn(rounds[0].text, sizes.round)) return;
  rounds[0].last = rest.AtEnd();
  start(rounds[0]);
  for (int at = 0;; at ^= 1) {
    Round &now = rounds[at], &next = rounds[at ^ 1];
    bool more = !now.last && rest.ReadOn(next.text, sizes.round);
    next.last = rest.AtEnd();
    pool.Wait();
    if (std::string cut = mend(now); !cut.empty()) {
      next.text.insert(0, cut);
      more = true;
    }
    if (more) start(next);
    for (Piece& piece : now.pieces) {
      for (auto& [piece_line, result] : piece.rows) take(line + piece_line - 1, result);
      line += piece.lines;
    }
    if (!more) return;
  }
}

}  // namespace aero::tools
