// The review as a page of its own: the figures and four charts drawn as SVG.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "coach/review.h"

namespace revovi {

namespace {

// The margins leave a plot of 572 by 200 for the line charts: 640 - 56 - 12 and 240 - 12 - 28. Bar
// charts share the width and the top margin but work out their own height.
constexpr int kWidth = 640, kHeight = 240, kLeft = 56, kRight = 12, kTop = 12, kBottom = 28;

// Fixed-point text for coordinates and figures; anything beyond 63 characters is cut by snprintf.
std::string Number(double v, int decimals = 2) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, v);
  return text;
}

// A share as the page's English writes it: 0.4242 is 42.42%.
std::string Percent(double share) { return Number(100.0 * share, 2) + "%"; }

// Goes through the source once, character by character, so the ampersands of the entities it
// writes are not escaped again.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
  return out;
}

// One line of a chart, with a value per hand. The colour goes into the SVG as it stands; the name
// is escaped and shown in the tooltip and the legend.
struct Series {
  std::vector<double> values;
  std::string colour, name;
};

// A chart of lines over the hands, with a band (low, high) behind them.
std::string LineChart(const std::string& id, const std::string& title, const std::vector<Series>& lines,
                      const std::vector<double>& low, const std::vector<double>& high, int decimals) {
  // Both ends start at 0, so the scale includes zero even when all values lie on one side of it.
  double lo = 0, hi = 0;
  std::size_t n = 1;
  // The band counts towards the scale too, or its edges could run outside the frame.
  for (const auto* v : {&low, &high})
    for (double x : *v) lo = std::min(lo, x), hi = std::max(hi, x);
  for (const Series& s : lines) {
    n = std::max(n, s.values.size());
    for (double x : s.values) lo = std::min(lo, x), hi = std::max(hi, x);
  }
  // Values that are all zero, or no values, would leave a height of nought and make Y divide by
  // zero.
  if (hi - lo < 1e-9) hi = lo + 1;
  const double w = kWidth - kLeft - kRight, h = kHeight - kTop - kBottom;
  // Spreads the hands over the full width: with three hands, x is 56, 342 and 628. A single hand
  // goes to the middle at 342, as n - 1 would be zero. The band uses the same n, so it needs as
  // many points as the lines.
  const auto X = [&](std::size_t i) { return kLeft + w * (n > 1 ? static_cast<double>(i) / (n - 1) : 0.5); };
  // SVG counts y downwards, so the highest value gets the smallest y. On a scale from -50 to 150,
  // zero lies at 12 + 200 * 150 / 200 = 162.
  const auto Y = [&](double v) { return kTop + h * (hi - v) / (hi - lo); };
  std::string svg = "<h2>" + Escape(title) + "</h2>\n<svg id=\"" + id + "\" class=\"chart\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(kHeight) +
                    "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"" + Escape(title) + "\">\n";
  svg += "<rect x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(kTop) + "\" width=\"" + Number(w, 0) +
         "\" height=\"" + Number(h, 0) + "\" fill=\"#fafafa\" stroke=\"#999\"/>\n";
  if (!low.empty()) {
    std::string band;
    // The outline runs along the upper edge from left to right and back along the lower edge, so
    // the polygon closes without crossing itself.
    for (std::size_t i = 0; i < high.size(); ++i) band += Number(X(i), 1) + "," + Number(Y(high[i]), 1) + " ";
    // The index is unsigned, so it is tested before it is lowered; a test for i >= 0 would hold
    // for good.
    for (std::size_t i = low.size(); i-- > 0;) band += Number(X(i), 1) + "," + Number(Y(low[i]), 1) + " ";
    svg += "<polygon class=\"band\" points=\"" + band + "\" fill=\"#cde\" stroke=\"none\"/>\n";
  }
  // The zero line is drawn only inside the plot; otherwise zero is already the top or bottom of
  // the frame.
  if (lo < 0 && hi > 0)
    svg += "<line x1=\"" + std::to_string(kLeft) + "\" x2=\"" + Number(kLeft + w, 0) + "\" y1=\"" + Number(Y(0), 1) +
           "\" y2=\"" + Number(Y(0), 1) + "\" stroke=\"#bbb\"/>\n";
  // Drawn after the band, since later SVG elements cover earlier ones.
  for (const Series& s : lines) {
    std::string points;
    for (std::size_t i = 0; i < s.values.size(); ++i) points += Number(X(i), 1) + "," + Number(Y(s.values[i]), 1) + " ";
    svg += "<polyline class=\"line\" points=\"" + points + "\" fill=\"none\" stroke=\"" + s.colour +
           "\" stroke-width=\"1.5\"><title>" + Escape(s.name) + "</title></polyline>\n";
  }
  svg += "<text x=\"4\" y=\"" + Number(kTop + 10, 0) + "\" font-size=\"10\">" + Number(hi, decimals) + "</text>\n";
  svg += "<text x=\"4\" y=\"" + Number(kTop + h, 0) + "\" font-size=\"10\">" + Number(lo, decimals) + "</text>\n";
  svg += "<text x=\"" + std::to_string(kLeft) + "\" y=\"" + std::to_string(kHeight - 8) +
         "\" font-size=\"10\">hand 1</text><text x=\"" + Number(kLeft + w - 50, 0) + "\" y=\"" +
         std::to_string(kHeight - 8) + "\" font-size=\"10\">hand " + std::to_string(n) + "</text>\n";
  svg += "</svg>\n<p class=\"legend\">";
  for (const Series& s : lines) svg += "<span style=\"color:" + s.colour + "\">&#9632;</span> " + Escape(s.name) + " ";
  if (!low.empty()) svg += "<span style=\"color:#cde\">&#9632;</span> 95 % band";
  return svg + "</p>\n";
}

// Bars side by side for each label: one value or two.
std::string BarChart(const std::string& id, const std::string& title, const std::vector<std::string>& labels,
                     const std::vector<std::vector<double>>& values, const std::vector<std::string>& colours,
                     const std::vector<std::string>& names, int decimals) {
  double hi = 0;
  for (const auto& v : values)
    for (double x : v) hi = std::max(hi, x);
  // Keeps the bar widths from being divided by zero when there are no values or none above zero.
  if (hi <= 0) hi = 1;
  // Each value takes 18 units and each label 6 more: a row is 24 high with one value and 42 with
  // two. The first label's values set the height for all rows, so the labels should have equally
  // many.
  const int row = 18 * static_cast<int>(values.empty() ? 1 : values[0].size()) + 6;
  // An empty chart keeps the room of one row.
  const int height = kTop + row * static_cast<int>(std::max<std::size_t>(1, labels.size())) + 8;
  const int left = 260;
  // The bars get 300 units, 640 - 260 - 80: the labels stand to the left, and the 80 at the right
  // hold the figure after the longest bar.
  const double w = kWidth - left - 80;
  std::string svg = "<h2>" + Escape(title) + "</h2>\n<svg id=\"" + id + "\" class=\"chart\" width=\"" +
                    std::to_string(kWidth) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                    std::to_string(kWidth) + " " + std::to_string(height) +
                    "\" xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" aria-label=\"" + Escape(title) + "\">\n";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const int y0 = kTop + row * static_cast<int>(i);
    svg += "<text x=\"4\" y=\"" + std::to_string(y0 + 13) + "\" font-size=\"11\">" + Escape(labels[i]) + "</text>\n";
    // `colours` and `names` are indexed by the value's place within its label, so they need an
    // entry for each such place.
    for (std::size_t k = 0; k < values[i].size(); ++k) {
      const double v = values[i][k];
      const int y = y0 + 18 * static_cast<int>(k);
      // A bar is at least one unit wide, so a value of zero still shows and has a tooltip.
      svg += "<rect class=\"bar\" x=\"" + std::to_string(left) + "\" y=\"" + std::to_string(y + 2) + "\" width=\"" +
             Number(std::max(1.0, w * v / hi), 1) + "\" height=\"14\" fill=\"" + colours[k] + "\"><title>" +
             Escape(names[k]) + ": " + Number(v, decimals) + "</title></rect>\n";
      svg += "<text x=\"" + Number(left + w * v / hi + 4, 1) + "\" y=\"" + std::to_string(y + 13) +
             "\" font-size=\"10\">" + Number(v, decimals) + "</text>\n";
    }
  }
  svg += "</svg>\n<p class=\"legend\">";
  for (std::size_t k = 0; k < names.size(); ++k)
    svg += "<span style=\"color:" + colours[k] + "\">&#9632;</span> " + Escape(names[k]) + " ";
  return svg + "</p>\n";
}

}  // namespace

// Builds the running totals for the two line charts, then the bars, and puts the text report last.
// With no hands in handsPlayed the charts are drawn without lines or band.
std::string ReviewHtml(const ReviewResult& r) {
  std::vector<double> money, expectedMoney, moneyLow, moneyHigh, ret, expectedRet, retLow, retHigh;
  // Running sums up to the current hand; `net` and `expected` have the bets taken off, while
  // `paid` and `staked` are gross.
  double net = 0, expected = 0, variance = 0, staked = 0, paid = 0;
  for (const ReviewedHand& h : r.handsPlayed) {
    net += h.paid - h.bet;
    paid += h.paid;
    staked += h.bet;
    expected += h.expected - h.bet;
    variance += h.variance;
    // The hands are independent, so their variances add up and the spread is 1.96 standard
    // deviations, the 95 % range of a normal distribution. After 100 hands of variance 4 the sum
    // is 400, the deviation 20 and the spread about 39.2.
    const double spread = 1.959963984540054 * std::sqrt(variance);
    // Nothing pays less than nought: the band stops where the money is all
    // lost and the return is 0.
    money.push_back(net);
    expectedMoney.push_back(expected);
    moneyLow.push_back(std::max(expected - spread, -staked));
    moneyHigh.push_back(expected + spread);
    ret.push_back(100.0 * paid / staked);
    // `expected` is net of the bets, so the stakes are added back before dividing: -0.5 after 10
    // mk staked gives 95 %.
    expectedRet.push_back(100.0 * (expected + staked) / staked);
    // This limit matches the one on the money chart: expected - spread = -staked is a return of
    // exactly 0.
    retLow.push_back(std::max(0.0, 100.0 * (expected + staked - spread) / staked));
    retHigh.push_back(100.0 * (expected + staked + spread) / staked);
  }
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>REVOVI session review</title>\n"
      "<style>body{font:11pt sans-serif;margin:16px;max-width:680px}h1{font-size:15pt}h2{font-size:12pt;"
      "margin:18px 0 4px}.legend{font-size:9pt;margin:2px 0}pre{font-size:9pt;white-space:pre-wrap}"
      ".chart{max-width:100%;height:auto}</style>"
      "</head><body>\n<h1>Session review</h1>\n";
  html += "<p>" + std::to_string(r.hands) + " hands, " + std::to_string(r.staked) + " mk bet, " +
          std::to_string(r.paid) + " mk paid: return " + Percent(r.staked ? double(r.paid) / double(r.staked) : 0) +
          "; the machine's exact return for these bets " + Percent(r.exactReturn) +
          (r.doublesUp ? " (with the double-up's best play)" : " (every win collected)") + ". Holds cost " +
          Number(r.holdCost, 3) + " mk, the double-up " + Number(r.doubleCost, 3) + " mk.</p>\n";
  html += LineChart("money", "Money won and lost, hand by hand",
                    {{money, "#c30", "the session"}, {expectedMoney, "#036", "the exact expectation"}}, moneyLow,
                    moneyHigh, 0);
  html += LineChart("return", "Realised return (%)",
                    {{ret, "#c30", "the session"}, {expectedRet, "#036", "the exact expectation"}}, retLow, retHigh, 1);
  html += std::string("<p class=\"legend\">The band is that of ") +
          (r.doublesUp ? "the double-up's best play, as the expectation's."
                       : "every win collected, as the expectation's.") +
          "</p>\n";
  std::vector<std::string> labels;
  std::vector<std::vector<double>> costs;
  // Rules without a miss are listed too, with (0) and a bar of the least width.
  for (const RuleCost& rc : r.byRule) {
    labels.push_back(rc.rule + " (" + std::to_string(rc.times) + ")");
    costs.push_back({rc.cost});
  }
  // The double-up gets a bar among the rules only when its choices cost something.
  if (r.doubleCost > 0) {
    labels.push_back("the double-up (" + std::to_string(r.doubleMisses) + ")");
    costs.push_back({r.doubleCost});
  }
  html += BarChart("rules", "What the misses cost, by the card's rule of the best hold (mk)", labels, costs, {"#c30"},
                   {"cost"}, 3);
  std::vector<std::string> classLabels;
  std::vector<std::vector<double>> shares;
  for (std::size_t c = 0; c < 8; ++c) {
    // Leaves out a class that did not come up and whose exact share is under 0.01 %; a rare class
    // that did come up stays.
    if (!r.classHands[c] && r.exactClasses[c] < 1e-4) continue;
    classLabels.push_back(kClassNames[c]);
    // The order of the two values must match the colours and names given to BarChart below: the
    // session first, then the exact share.
    shares.push_back({r.hands ? 100.0 * r.classHands[c] / r.hands : 0.0, 100.0 * r.exactClasses[c]});
  }
  html += BarChart("classes", "Final hands against their exact shares (%)", classLabels, shares, {"#c30", "#036"},
                   {"the session", "exact, best holds"}, 2);
  // The report is plain text with its columns padded by spaces, so it goes in a pre element and is
  // escaped first.
  html += "<h2>The review</h2>\n<pre>" + Escape(r.report) + "</pre>\n</body></html>\n";
  return html;
}

}  // namespace revovi
