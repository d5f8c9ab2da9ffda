// The simulator's report page: plain HTML with its charts drawn as inline SVG, so it opens in any
// browser with no network and no script.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "app/Simulate.h"

namespace {

// Turns finished runs into one HTML string: ReportHtml groups the runs by strategy through Stats,
// then appends the win bars, a table of means, the waiting bars, one coins chart per strategy and,
// when given, the offline comparison. Each chart function streams a complete svg element and maps
// data to pixels with small lambdas such as X and Yc. Axis limits are settled before those lambdas
// are first used, because they read the limits by reference. Strategy names, findings and other
// texts that come from the data go through Esc, and most coordinates through F. Nothing is written
// to disk here; the caller gets the text.
constexpr const char* kCoinsColour = "#1f77b4";
// The coin and income colours paint the line, its axis numbers and its legend entry alike, which
// is how a reader tells which scale belongs to which line.
constexpr const char* kIncomeColour = "#ff7f0e";
constexpr const char* kBarColour = "#2ca02c";
constexpr const char* kWaitColour = "#d62728";

// Fixed-point text with the given number of decimals, so coordinates never come out in exponent
// form. snprintf cuts a number too long for the buffer instead of writing past it.
std::string F(double v, int digits = 1) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", digits, v);
  return buf;
}

// Works on one character at a time and never rereads its own output, so the & of a new entity is
// not escaped again. The single quote passes through unchanged, so attribute values built from
// this must stand in double quotes.
std::string Esc(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// A round step that gives about `ticks` ticks up to `max`.
double NiceStep(double max, int ticks = 5) {
  // Written as a negated test so that NaN also lands here, along with zero and negative values.
  // The result must stay above zero because callers divide by it and step loops with it.
  if (!(max > 0)) return 1;
  const double raw = max / ticks;
  const double mag = std::pow(10.0, std::floor(std::log10(raw)));
  // The power of ten at or below the raw step is scaled by the first factor that reaches it. For
  // max 340 and 5 ticks, raw is 68 and mag 10; 50 is too small, so the step is 100 and the axis
  // gets fewer ticks than asked.
  for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
    if (raw <= m * mag) return m * mag;
  // Reached only if rounding in log10 or pow puts mag too low, as raw normally lies below ten
  // times mag.
  return 10 * mag;
}

// A round step of game time: seconds for short runs, whole minutes and hours for long ones.
double TimeStep(double max, int ticks) {
  const double raw = max / ticks;
  // The list must stay ascending, since the first entry that is large enough wins. A 1000 s run
  // with 8 ticks gives raw 125, so the step is 300 s.
  for (double m : {1.0, 2.0, 5.0, 10.0, 15.0, 20.0, 30.0, 60.0, 120.0, 300.0, 600.0, 900.0, 1800.0, 3600.0, 7200.0})
    if (raw <= m) return m;
  // Past two hours per tick the rounding is done in hours and turned back into seconds: 72000 s
  // with 8 ticks is 20 hours, which gives 2.5 hours, or 9000 s.
  return NiceStep(max / 3600.0, ticks) * 3600.0;
}

// Shortens axis numbers: 9500 stays as it is, 12000 becomes 12k and 2500000 becomes 2.5M. The
// decimal is dropped from 10M and 10G upwards to keep labels narrow, since they sit in a fixed
// margin.
std::string Short(double v) {
  const double a = std::abs(v);
  if (a >= 1e9) return F(v / 1e9, a >= 1e10 ? 0 : 1) + "G";
  if (a >= 1e6) return F(v / 1e6, a >= 1e7 ? 0 : 1) + "M";
  if (a >= 1e4) return F(v / 1e3, 0) + "k";
  return F(v, 0);
}

// Ties an event kind to its look in the coins chart. The kind must match the text in
// SimEvent::kind exactly, or the event is not drawn.
struct Marker {
  const char* kind;
  const char* colour;
  const char* label;
};
// The order here is also the order of the legend. Kinds without an entry, such as "chest" and
// "panel", get no line in the chart.
const Marker kMarkers[] = {{"merge", "#9467bd", "first merge"}, {"egg", "#8c564b", "egg beaten"},
                           {"crystal", "#17becf", "crystal mined"}, {"mill", "#bcbd22", "mill unlocked"},
                           {"dragon", "#e377c2", "dragon's death"}, {"win", "#000000", "win"}};

// Returns a pointer into the static table, or null for a kind that has no marker; the caller skips
// those events.
const Marker* MarkerFor(const std::string& kind) {
  for (const auto& m : kMarkers)
    if (kind == m.kind) return &m;
  return nullptr;
}

// The floor of one second keeps the time scales from dividing by zero for a run that ended at
// once.
double MaxTime(const SimRun& r) { return std::max(r.gameSeconds, 1.0); }

// Exact multiples are tested before the general case so that they print without a decimal: 7200
// gives "2 h", 5400 gives "1.5 h", 150 gives "2.5 min". Below two minutes the label stays in
// seconds, so 90 gives "90 s".
std::string TimeLabel(double s) {
  if (s >= 3600 && std::fmod(s, 3600) == 0) return F(s / 3600, 0) + " h";
  if (s >= 3600) return F(s / 3600, 1) + " h";
  if (s >= 120 && std::fmod(s, 60) == 0) return F(s / 60, 0) + " min";
  if (s >= 120) return F(s / 60, 1) + " min";
  return F(s, 0) + " s";
}

}  // namespace

// Draws coins against the left scale and income against the right one over a shared time axis. The
// margins are fixed, so width must exceed 128 and height 102 for a plot area to remain. SVG paints
// in document order, hence the sequence: background, grid, waiting band, event lines, then the two
// curves on top.
std::string CoinsChartSvg(const SimRun& run, int width, int height) {
  const double left = 64, right = 64, top = 62, bottom = 40;
  const double w = width - left - right, h = height - top - bottom;
  const double tMax = MaxTime(run);
  // Starting both maxima at 1 keeps the scales valid when there are no samples or nothing was
  // earned.
  double cMax = 1, iMax = 1;
  for (const auto& s : run.samples) {
    cMax = std::max(cMax, double(s.coins));
    iMax = std::max(iMax, s.incomePerMinute);
  }
  const double cStep = NiceStep(cMax), iStep = NiceStep(iMax), tStep = TimeStep(tMax, 8);
  // Raising each maximum to a whole number of steps puts the top tick on the frame and keeps the
  // curve's peak inside it: a peak of 340 with step 100 gives an axis to 400. The time axis is not
  // rounded, so it ends where the run ends.
  cMax = std::ceil(cMax / cStep) * cStep;
  iMax = std::ceil(iMax / iStep) * iStep;
  auto X = [&](double t) { return left + w * t / tMax; };
  // SVG y grows downwards, so the value is flipped. At height 280 the plot is 178 high: zero coins
  // land at y 240 and the maximum at y 62.
  auto Yc = [&](double c) { return top + h * (1 - c / cMax); };
  auto Yi = [&](double i) { return top + h * (1 - i / iMax); };
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart coins\" width=\"" << width << "\" height=\"" << height
    << "\" viewBox=\"0 0 " << width << ' ' << height << "\" font-family=\"sans-serif\" font-size=\"11\">\n";
  o << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height << "\" fill=\"#ffffff\"/>\n";
  o << "<text x=\"" << left << "\" y=\"18\" font-size=\"13\" font-weight=\"bold\">" << Esc(run.strategy) << ", seed "
    << run.seed << ": coins (left) and income per minute (right)</text>\n";
  // grid and axes
  for (double c = 0; c <= cMax + 1e-9; c += cStep)
    o << "<line x1=\"" << left << "\" x2=\"" << left + w << "\" y1=\"" << F(Yc(c)) << "\" y2=\"" << F(Yc(c))
      << "\" stroke=\"#e6e6e6\"/><text x=\"" << left - 6 << "\" y=\"" << F(Yc(c) + 4) << "\" text-anchor=\"end\" fill=\""
      << kCoinsColour << "\">" << Short(c) << "</text>\n";
  // The small tolerance keeps the top tick when repeated addition of the step overshoots the
  // maximum by a rounding error.
  for (double i = 0; i <= iMax + 1e-9; i += iStep)
    o << "<text x=\"" << left + w + 6 << "\" y=\"" << F(Yi(i) + 4) << "\" fill=\"" << kIncomeColour << "\">" << Short(i)
      << "</text>\n";
  for (double t = 0; t <= tMax + 1e-9; t += tStep)
    o << "<line x1=\"" << F(X(t)) << "\" x2=\"" << F(X(t)) << "\" y1=\"" << top + h << "\" y2=\"" << top + h + 4
      << "\" stroke=\"#444\"/><text x=\"" << F(X(t)) << "\" y=\"" << top + h + 16 << "\" text-anchor=\"middle\">"
      << TimeLabel(t) << "</text>\n";
  o << "<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << w << "\" height=\"" << h
    << "\" fill=\"none\" stroke=\"#444\"/>\n";
  o << "<text x=\"" << left + w / 2 << "\" y=\"" << height - 6 << "\" text-anchor=\"middle\">game time</text>\n";
  // where nothing could be bought: a light band
  for (size_t k = 0; k + 1 < run.samples.size(); ++k)
    if (run.samples[k].nothingAffordable) {
      // Finds the end of the stretch: the first later sample where something was affordable, or
      // the last sample of the run. Flags set at 10, 11 and 12 s and clear at 13 s give one band
      // from 10 to 13.
      size_t e = k;
      while (e + 1 < run.samples.size() && run.samples[e].nothingAffordable) ++e;
      o << "<rect class=\"waiting\" x=\"" << F(X(run.samples[k].time)) << "\" y=\"" << top + h - 6 << "\" width=\""
        << F(std::max(0.5, X(run.samples[e].time) - X(run.samples[k].time))) << "\" height=\"6\" fill=\"" << kWaitColour
        << "\" opacity=\"0.6\"><title>nothing affordable " << F(run.samples[k].time) << "-" << F(run.samples[e].time)
        << " s</title></rect>\n";
      // Continues after the stretch. Sample e is either affordable or the last one, so skipping it
      // loses no band.
      k = e;
    }
  // events
  std::map<std::string, bool> firstMergeDone;
  for (const auto& e : run.events) {
    const Marker* m = MarkerFor(e.kind);
    if (!m) continue;
    if (e.kind == "merge") {
      // Only the first merge gets a line, as its label says. Looking up a missing key creates it
      // as false, so the first merge passes.
      if (firstMergeDone["merge"]) continue;
      firstMergeDone["merge"] = true;
    }
    std::string what = m->label;
    if (e.kind == "egg") what += " (cell " + std::to_string(e.cell) + ", " + std::to_string(e.amount) + " coins)";
    if (e.kind == "crystal") what += " (cell " + std::to_string(e.cell) + ", " + std::to_string(e.amount) + " gems)";
    // For a mill event the cell field holds the mill's index, not a board cell.
    if (e.kind == "mill") what += " (mill " + std::to_string(e.cell) + ")";
    o << "<line class=\"event\" x1=\"" << F(X(e.time)) << "\" x2=\"" << F(X(e.time)) << "\" y1=\"" << top << "\" y2=\""
      << top + h << "\" stroke=\"" << m->colour << "\" stroke-dasharray=\"4 3\" stroke-width=\"1.5\"><title>" << Esc(what)
      << " at " << F(e.time) << " s</title></line>\n";
  }
  // the two lines
  auto polyline = [&](auto y, const char* colour, const char* cls) {
    o << "<polyline class=\"" << cls << "\" fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2.5\" points=\"";
    for (const auto& s : run.samples) o << F(X(s.time)) << ',' << F(y(s)) << ' ';
    o << "\"/>\n";
  };
  // Income goes first so that the coins line lies over it where they cross.
  polyline([&](const SimSample& s) { return Yi(s.incomePerMinute); }, kIncomeColour, "income");
  polyline([&](const SimSample& s) { return Yc(s.coins); }, kCoinsColour, "coins");
  // legend
  double lx = left;
  double ly = 36;
  auto legend = [&](const char* colour, const std::string& text, bool dashed) {
    // Text width is estimated at 6.2 pixels a character plus 26 for the dash and gaps. At width
    // 760 with all markers present, the entries before "win" end near 730; "win" would reach 774,
    // past the limit of 750, so it moves to a second row.
    if (lx + 26 + 6.2 * text.size() > width - 10) {
      lx = left;
      ly += 15;
    }
    o << "<line x1=\"" << lx << "\" x2=\"" << lx + 16 << "\" y1=\"" << ly - 4 << "\" y2=\"" << ly - 4 << "\" stroke=\""
      << colour << "\" stroke-width=\"2.5\"" << (dashed ? " stroke-dasharray=\"4 3\"" : "") << "/><text x=\"" << lx + 20
      << "\" y=\"" << ly << "\">" << Esc(text) << "</text>\n";
    // Must add the same width that the wrap test assumed, or entries would overlap or break at the
    // wrong place.
    lx += 26 + 6.2 * text.size();
  };
  legend(kCoinsColour, "coins", false);
  legend(kIncomeColour, "income / min", false);
  for (const auto& m : kMarkers) {
    bool present = false;
    // Only kinds that occurred in this run are listed, so the legend never names a line that is
    // not there.
    for (const auto& e : run.events) present = present || e.kind == m.kind;
    if (present) legend(m.colour, m.label, true);
  }
  o << "</svg>\n";
  return o.str();
}

namespace {

// Sums over the runs of one strategy. The wins list holds times of won runs only, so it can be
// shorter than the run count; waiting and played are totals in seconds that the report divides by
// the run count.
struct StrategyStats {
  std::string name;
  int runs = 0;
  std::vector<double> wins;
  double waiting = 0, played = 0;
};

// Groups by name in order of first appearance, which fixes the order of the bars and table rows.
// The linear search keeps that order, where a map would sort the names.
std::vector<StrategyStats> Stats(const std::vector<SimRun>& runs) {
  std::vector<StrategyStats> out;
  for (const auto& r : runs) {
    auto it = std::find_if(out.begin(), out.end(), [&](const auto& s) { return s.name == r.strategy; });
    if (it == out.end()) {
      StrategyStats fresh;
      fresh.name = r.strategy;
      out.push_back(fresh);
      // push_back may move the elements and leaves the old iterator invalid, so it is taken
      // afresh.
      it = out.end() - 1;
    }
    ++it->runs;
    if (r.timeToWin) it->wins.push_back(*r.timeToWin);
    it->played += r.gameSeconds;
    // Each flagged sample counts until the next one, and the last counts for nothing as no later
    // time is known. Summed over a stretch this equals its end minus its start, so the table
    // agrees with the waiting bars.
    for (size_t i = 0; i + 1 < r.samples.size(); ++i)
      if (r.samples[i].nothingAffordable) it->waiting += r.samples[i + 1].time - r.samples[i].time;
  }
  return out;
}

// One row per strategy, with the bar at the mean of its won runs. The cap does not affect the
// scale; it only appears in the text for a strategy without a win.
std::string WinBarsSvg(const std::vector<StrategyStats>& stats, double cap) {
  const int rowH = 30, left = 130, width = 760;
  const int height = 40 + rowH * static_cast<int>(stats.size()) + 30;
  double tMax = 1;
  for (const auto& s : stats)
    for (double t : s.wins) tMax = std::max(tMax, t);
  const double step = TimeStep(tMax, 6);
  // A longest win of 500 s gives a step of 120 s and an axis to 600 s, so no bar or whisker leaves
  // the plot.
  tMax = std::ceil(tMax / step) * step;
  const double w = width - left - 80;
  auto X = [&](double t) { return left + w * t / tMax; };
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart wins\" width=\"" << width << "\" height=\"" << height
    << "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"" << width << "\" height=\"" << height
    << "\" fill=\"#ffffff\"/>\n";
  o << "<text x=\"" << left << "\" y=\"18\" font-size=\"13\" font-weight=\"bold\">time to win (mean; the whisker spans the seeds)</text>\n";
  const double base = 40 + rowH * stats.size();
  for (double t = 0; t <= tMax + 1e-9; t += step)
    o << "<line x1=\"" << F(X(t)) << "\" x2=\"" << F(X(t)) << "\" y1=\"30\" y2=\"" << base << "\" stroke=\"#e6e6e6\"/><text x=\""
      << F(X(t)) << "\" y=\"" << base + 16 << "\" text-anchor=\"middle\">" << TimeLabel(t) << "</text>\n";
  for (size_t k = 0; k < stats.size(); ++k) {
    const auto& s = stats[k];
    const double y = 36 + rowH * double(k);
    o << "<text x=\"" << left - 8 << "\" y=\"" << y + 16 << "\" text-anchor=\"end\">" << Esc(s.name) << "</text>\n";
    // Must come before the mean and the min and max below, which would divide by zero and
    // dereference an end iterator on an empty list.
    if (s.wins.empty()) {
      o << "<text x=\"" << left + 4 << "\" y=\"" << y + 16 << "\" fill=\"#888\">no win in " << TimeLabel(cap) << " ("
        << s.runs << (s.runs == 1 ? " run" : " runs") << ")</text>\n";
      continue;
    }
    double sum = 0;
    for (double t : s.wins) sum += t;
    const double mean = sum / s.wins.size();
    const double lo = *std::min_element(s.wins.begin(), s.wins.end()), hi = *std::max_element(s.wins.begin(), s.wins.end());
    o << "<rect class=\"bar\" x=\"" << left << "\" y=\"" << y + 4 << "\" width=\"" << F(std::max(1.0, X(mean) - left))
      << "\" height=\"18\" fill=\"" << kBarColour << "\"><title>" << Esc(s.name) << ": " << F(mean) << " s</title></rect>\n";
    // With one win, or equal times, the whisker would have no length and is left out.
    if (hi > lo)
      o << "<line x1=\"" << F(X(lo)) << "\" x2=\"" << F(X(hi)) << "\" y1=\"" << y + 13 << "\" y2=\"" << y + 13
        << "\" stroke=\"#222\" stroke-width=\"1.5\"/>\n";
    o << "<text x=\"" << F(X(std::max(mean, hi)) + 6) << "\" y=\"" << y + 17 << "\">" << F(mean) << " s";
    // Shown only when some runs failed to win, since the mean then covers just part of them: two
    // wins in three runs add "(2/3 won)".
    if (s.wins.size() < static_cast<size_t>(s.runs)) o << " (" << s.wins.size() << "/" << s.runs << " won)";
    o << "</text>\n";
  }
  o << "</svg>\n";
  return o.str();
}

// Keeps pointers into the runs passed in, so nothing is copied; they are used only inside this
// call.
std::string WaitingSvg(const std::vector<SimRun>& runs) {
  // the first run of each strategy
  std::vector<const SimRun*> shown;
  for (const auto& r : runs)
    if (std::none_of(shown.begin(), shown.end(), [&](const SimRun* s) { return s->strategy == r.strategy; }))
      shown.push_back(&r);
  const int rowH = 28, left = 130, width = 760;
  const int height = 40 + rowH * static_cast<int>(shown.size()) + 10;
  const double w = width - left - 120;
  double tMax = 1;
  // Reads tMax by reference, and the loop below sets it anew for each row. Each bar is therefore
  // scaled to its own game and has the same full length of 510 pixels, so stretches compare as
  // shares of a game, not as seconds between rows.
  auto X = [&](double t) { return left + w * t / tMax; };
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart waiting\" width=\"" << width << "\" height=\"" << height
    << "\" font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"" << width << "\" height=\"" << height
    << "\" fill=\"#ffffff\"/>\n";
  o << "<text x=\"" << left << "\" y=\"18\" font-size=\"13\" font-weight=\"bold\">waiting with nothing affordable (red); each bar spans its whole game</text>\n";
  for (size_t k = 0; k < shown.size(); ++k) {
    const SimRun& r = *shown[k];
    // Has to be set before the row's first use of X, or the row would be drawn on the previous
    // one's scale.
    tMax = MaxTime(r);
    const double y = 34 + rowH * double(k);
    o << "<text x=\"" << left - 8 << "\" y=\"" << y + 15 << "\" text-anchor=\"end\">" << Esc(r.strategy) << "</text>\n";
    o << "<rect x=\"" << left << "\" y=\"" << y + 4 << "\" width=\"" << F(X(MaxTime(r)) - left)
      << "\" height=\"16\" fill=\"#eeeeee\"/>\n";
    double waited = 0;
    for (size_t i = 0; i + 1 < r.samples.size(); ++i) {
      if (!r.samples[i].nothingAffordable) continue;
      size_t e = i;
      while (e + 1 < r.samples.size() && r.samples[e].nothingAffordable) ++e;
      const double a = r.samples[i].time, b = r.samples[e].time;
      // The total comes from the unrounded times, not from the drawn widths, which have a minimum
      // of one pixel so that short waits remain visible.
      waited += b - a;
      o << "<rect class=\"wait\" x=\"" << F(X(a)) << "\" y=\"" << y + 4 << "\" width=\"" << F(std::max(1.0, X(b) - X(a)))
        << "\" height=\"16\" fill=\"" << kWaitColour << "\"><title>" << F(a) << "-" << F(b) << " s</title></rect>\n";
      i = e;
    }
    // Rounding to whole seconds first lets TimeLabel recognise exact minutes: 600.02 s reads "10
    // min" instead of "10.0 min".
    o << "<text x=\"" << F(X(MaxTime(r)) + 6) << "\" y=\"" << y + 16 << "\">" << F(waited, 0) << " s of " << TimeLabel(std::round(MaxTime(r)))
      << "</text>\n";
  }
  o << "</svg>\n";
  return o.str();
}

// Whole values print without a decimal, so counts and prices do not show a trailing ".0".
std::string Cell(double v) { return "<td class=\"n\">" + F(v, v == std::floor(v) ? 0 : 1) + "</td>"; }

// Compares four snapshots of one board side by side. The cells of each row must follow the order
// of the header: before, handsOff, played, offline.
std::string OfflineHtml(const OfflineCheck& c) {
  std::ostringstream o;
  o << "<h2>Offline progress against live play</h2>\n<p>The " << Esc(c.strategy) << " bot (seed " << c.seed
    << ") played " << F(c.after, 0) << " s; then the same board was left for " << F(c.seconds, 0)
    << " s three ways: open and untouched, open and played on by the bot, and closed (quit, the clock moved on, "
       "opened again).</p>\n";
  o << "<table><tr><th></th><th>at closing</th><th>live, untouched</th><th>live, played</th><th>offline</th></tr>\n";
  // Applies one getter to the four snapshots, so a new row needs only a name and a function
  // returning a double.
  auto row = [&](const std::string& name, auto get) {
    o << "<tr><td>" << Esc(name) << "</td>" << Cell(get(c.before)) << Cell(get(c.handsOff)) << Cell(get(c.played))
      << Cell(get(c.offline)) << "</tr>\n";
  };
  row("coins (with those still counting in)", [](const SimSnapshot& s) { return double(s.coins + s.coinsCounting); });
  row("gems", [](const SimSnapshot& s) { return double(s.gems); });
  row("coins lying in piles", [](const SimSnapshot& s) { return double(s.pileCoins); });
  row("knights", [](const SimSnapshot& s) { return double(s.knights); });
  row("next knight's price", [](const SimSnapshot& s) { return double(s.knightCost); });
  // The rows come from the targets listed at closing. Each is looked up in the other snapshots by
  // kind and cell together, and one that a snapshot no longer lists reads "beaten".
  for (const auto& t : c.before.targets) {
    auto health = [&](const SimSnapshot& s) {
      for (const auto& x : s.targets)
        if (x.kind == t.kind && x.cell == t.cell) return std::string(F(x.health, 1));
      return std::string("beaten");
    };
    o << "<tr><td>" << Esc(t.kind) << " on cell " << t.cell << ": health left</td><td class=\"n\">" << F(t.health, 1)
      << "</td><td class=\"n\">" << health(c.handsOff) << "</td><td class=\"n\">" << health(c.played)
      << "</td><td class=\"n\">" << health(c.offline) << "</td></tr>\n";
  }
  o << "</table>\n<ul class=\"findings\">\n";
  for (const auto& f : c.findings) o << "<li>" << Esc(f) << "</li>\n";
  o << "</ul>\n";
  return o.str();
}

}  // namespace

// Assembles the page in reading order. A null offline pointer leaves that section out, and only
// the file name of the level path is shown.
std::string ReportHtml(const std::string& levelPath, const std::vector<SimRun>& runs, const OfflineCheck* offline) {
  const auto stats = Stats(runs);
  double cap = 0;
  // The longest limit among the runs, used for the "no win in" text.
  for (const auto& r : runs) cap = std::max(cap, r.until);
  std::ostringstream o;
  o << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Cellkeep balance: "
    << Esc(std::filesystem::path(levelPath).filename().string()) << "</title>\n<style>\n"
    << "body{font-family:sans-serif;margin:24px;max-width:800px;color:#222}\n"
    << "table{border-collapse:collapse;margin:8px 0}td,th{border:1px solid #ccc;padding:3px 8px;font-size:13px}\n"
    << "td.n{text-align:right}th{background:#f4f4f4}svg{display:block;margin:10px 0}\n"
    << "</style></head><body>\n";
  o << "<h1>Balance report: " << Esc(std::filesystem::path(levelPath).filename().string()) << "</h1>\n";
  o << "<p>Bots played the real game headless, through the driver's input, " << runs.size()
    << (runs.size() == 1 ? " run" : " runs") << ". Times are game seconds; earnings are the mean per run.</p>\n";

  o << "<h2>How long the level takes</h2>\n" << WinBarsSvg(stats, cap);
  o << "<table><tr><th>strategy</th><th>runs</th><th>wins</th><th>time to win</th><th>waiting, nothing affordable</th>"
       "<th>coins earned: eggs / home / mills / chest</th><th>gems: crystals / chest</th></tr>\n";
  for (const auto& s : stats) {
    double sum = 0;
    for (double t : s.wins) sum += t;
    int64_t by[kEarnSources] = {}, gems[kEarnSources] = {};
    // Rescans the runs for each strategy, matching by name, because Stats does not carry the
    // earnings.
    for (const auto& r : runs)
      if (r.strategy == s.name)
        for (int k = 0; k < kEarnSources; ++k) {
          by[k] += r.totals.coins[k];
          gems[k] += r.totals.gems[k];
        }
    o << "<tr><td>" << Esc(s.name) << "</td><td class=\"n\">" << s.runs << "</td><td class=\"n\">" << s.wins.size()
      << "</td><td class=\"n\">" << (s.wins.empty() ? std::string("-") : F(sum / s.wins.size()) + " s")
      << "</td><td class=\"n\">" << F(s.waiting / std::max(1, s.runs), 0) << " s of " << F(s.played / std::max(1, s.runs), 0)
      << " s</td><td class=\"n\">";
    const int n = std::max(1, s.runs);
    auto at = [](EarnSource e) { return static_cast<int>(e); };
    // Coins use integer division and lose the fraction, while gems are divided as doubles and keep
    // one decimal: 7 over two runs shows as 3 coins but 3.5 gems.
    o << by[at(EarnSource::Eggs)] / n << " / " << by[at(EarnSource::Home)] / n << " / " << by[at(EarnSource::Mills)] / n
      << " / " << by[at(EarnSource::Chest)] / n << "</td><td class=\"n\">" << F(double(gems[at(EarnSource::Crystals)]) / n)
      << " / " << F(double(gems[at(EarnSource::Chest)]) / n) << "</td></tr>\n";
  }
  o << "</table>\n";

  o << "<h2>Where the player waits</h2>\n" << WaitingSvg(runs);

  o << "<h2>Coins and income over time</h2>\n<p>One chart per strategy (its first seed); dashed lines mark the "
       "events, the red strip at the bottom the stretches with nothing affordable. Hover a mark for its detail.</p>\n";
  std::vector<std::string> seen;
  for (const auto& r : runs) {
    // Keeps the first run of each strategy, the same choice WaitingSvg makes, so both sections
    // describe the same game.
    if (std::find(seen.begin(), seen.end(), r.strategy) != seen.end()) continue;
    seen.push_back(r.strategy);
    o << CoinsChartSvg(r, 760, 280);
  }
  if (offline) o << OfflineHtml(*offline);
  o << "<p style=\"color:#888;font-size:12px\">timeline.csv and summary.json beside this page hold the numbers.</p>\n";
  o << "</body></html>\n";
  return o.str();
}
