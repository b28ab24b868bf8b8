// Writing the economy report (see report.h): the tables, the gnuplot script
// that draws the plots from them, and the page.
#include "economy/report.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "economy/report_tables.h"

namespace bride::economy {

namespace {

namespace fs = std::filesystem;

// Replaces any earlier file of that name. Binary mode keeps the line ends as they are in the text.
void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closed before the test because buffered text may reach the disk only now; a full disk would
  // otherwise go unnoticed.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Escapes text for element content and for double-quoted attributes. Working character by
// character means the ampersand of an entity just added is not escaped again.
std::string html(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A gnuplot string literal (single quotes; a quote inside is doubled).
std::string gpString(std::string_view s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// Builds the gnuplot program as text without running it. The column numbers in it must agree with
// the layout of the tables from makeTables, and the position p of a profile in t.profiles picks
// both its columns and its colour, so a change of table layout has to be made here as well.
std::string plotScript(const Tables& t, const std::vector<PremiumItem>& premium,
                       const std::string& theme, int days) {
  const std::size_t np = t.profiles.size();
  std::ostringstream g;
  g << "# Draws the economy report's plots from its tables: gnuplot plots.gp\n"
       "set terminal pngcairo size 900,500 font 'DejaVu Sans,10' noenhanced\n"
       "set datafile separator ','\n"
       "set grid ytics\n"
       "set key outside right top\n"
       "colors = \"#c2185b #1976d2 #388e3c #f57c00 #7b1fa2 #00838f\"\n";
  // Gem balance: median line and the middle half as a band, per profile.
  g << "set output 'gems.png'\n"
       "set title 'Gem balance at the end of each day (line: median; band: 25th to 75th "
       "percentile; dots: 10th and 90th)'\n"
       "set xlabel 'day'\nset ylabel 'gems'\nset xrange [1:"
    << days << "]\nset yrange [0:*]\n";
  // All curves belong to one plot command, so the separators are written between entries, and a
  // backslash carries the command over each line break.
  g << "plot ";
  for (std::size_t p = 0; p < np; ++p) {
    // daily.csv holds the rows of all profiles together. This opens a condition on the name in
    // column 1, which each use below closes with ": NaN)"; gnuplot draws nothing for NaN, so the
    // other profiles' rows drop out.
    const std::string sel = "(strcol(1) eq " + gpString(t.profiles[p]) + " ? ";
    // word() counts from 1 and there are six colours, so profile 5 takes the sixth and profile 6
    // starts again with the first.
    const std::string c = "word(colors," + std::to_string(p % 6 + 1) + ")";
    // Four layers per profile: the band between columns 5 and 7, the median in column 6, then dots
    // for columns 4 and 8. The median alone has a title, which gives each profile a single entry
    // in the key.
    g << (p ? ", \\\n  " : "") << "'daily.csv' skip 1 using 2:" << sel << "$5 : NaN):" << sel
      << "$7 : NaN) with filledcurves fs transparent solid 0.2 noborder lc rgb " << c
      << " notitle, \\\n  'daily.csv' skip 1 using 2:" << sel << "$6 : NaN) with lines lw 2 lc rgb "
      << c << " title " << gpString(t.profiles[p]) << ", \\\n  'daily.csv' skip 1 using 2:" << sel
      << "$4 : NaN) with points pt 7 ps 0.3 lc rgb " << c
      << " notitle, \\\n  'daily.csv' skip 1 using 2:" << sel
      << "$8 : NaN) with points pt 7 ps 0.3 lc rgb " << c << " notitle";
  }
  // Settings last from one plot to the next in gnuplot, so the range of days must be dropped
  // before the bar chart.
  g << "\nunset xrange\n";

  // Gems by source and sink: clustered bars.
  g << "set output 'sources.png'\n"
       "set title 'Gems per player-day, earned by source and spent by sink'\n"
       "set style data histograms\nset style histogram clustered gap 1\n"
       "set style fill solid 0.85 border -1\nset boxwidth 0.9\n"
       "set xlabel ''\nset ylabel 'gems per player-day'\nset yrange [0:*]\nset xtics rotate by "
       "-20\n"
       "plot ";
  // Here each profile has a column of its own. Column 1 holds the bar labels, so profile 0 is read
  // from column 2.
  for (std::size_t p = 0; p < np; ++p)
    g << (p ? ", " : "") << "'sources.csv' skip 1 using " << p + 2 << ":xtic(1) lc rgb word(colors,"
      << p % 6 + 1 << ") title " << gpString(t.profiles[p]);
  g << "\nset xtics norotate\n";

  // Keys held and chests opened, week by week.
  const std::string shortWeek = days % 7 ? " (week " + std::to_string(days / 7 + 1) + " has " +
                                               std::to_string(days % 7) +
                                               (days % 7 == 1 ? " day)" : " days)")
                                         : std::string();
  // The title warns of a short last week, whose chest count would look low beside full ones. With
  // 30 days, 30 % 7 = 2 and 30 / 7 + 1 = 5, giving "(week 5 has 2 days)"; 28 days add nothing.
  g << "set output 'keys.png'\nset multiplot layout 1,2 title 'Keys and chests, week by week"
    << shortWeek
    << "'\n"
       "set style data linespoints\nset xlabel 'week'\nset xtics 1\nset key inside left top\n"
       "set title 'keys held at the end of the week (mean)'\nset ylabel 'keys'\nset yrange [0:3]\n"
       "plot ";
  // weekly.csv is filtered by name as daily.csv is, with the week in column 2. This panel reads
  // column 3, and the next one column 4.
  for (std::size_t p = 0; p < np; ++p)
    g << (p ? ", " : "") << "'weekly.csv' skip 1 using 2:(strcol(1) eq " << gpString(t.profiles[p])
      << " ? $3 : NaN) lw 2 pt 7 lc rgb word(colors," << p % 6 + 1 << ") title "
      << gpString(t.profiles[p]);
  // The vertical range is freed again, as the fixed 0 to 3 of the keys panel would cut off the
  // chest counts.
  g << "\nset title 'chests opened in the week (mean per player)'\nset ylabel 'chests'\n"
       "set yrange [0:*]\nplot ";
  for (std::size_t p = 0; p < np; ++p)
    g << (p ? ", " : "") << "'weekly.csv' skip 1 using 2:(strcol(1) eq " << gpString(t.profiles[p])
      << " ? $4 : NaN) lw 2 pt 7 lc rgb word(colors," << p % 6 + 1 << ") title "
      << gpString(t.profiles[p]);
  // Ends the two-panel page and undoes the tick step and key position, which would otherwise carry
  // over to the task chart.
  g << "\nunset multiplot\nset xtics autofreq\nset key outside right top\n";

  // The 21 tasks: completion rate per profile.
  g << "set output 'tasks.png'\nset terminal pngcairo size 1100,560 font 'DejaVu Sans,10' "
       "noenhanced\n"
       "set title 'Share of task days on which each task was done (task day.slot and its "
       "counter)'\n"
       "set style data histograms\nset style histogram clustered gap 1\n"
       "set style fill solid 0.85 border -1\nset xlabel ''\nset ylabel '% of task days'\n"
       "set yrange [0:100]\nset xtics rotate by -60 font ',8'\nset bmargin 7\nplot ";
  // Each profile takes three columns of tasks.csv and the plotted one starts at 7, so profile 1
  // reads column 10. The label joins columns 1 and 4.
  for (std::size_t p = 0; p < np; ++p)
    g << (p ? ", " : "") << "'tasks.csv' skip 1 using " << 7 + 3 * p
      << ":xtic(strcol(1).' '.strcol(4)) lc rgb word(colors," << p % 6 + 1 << ") title "
      << gpString(t.profiles[p]);
  g << "\nset terminal pngcairo size 900,500 font 'DejaVu Sans,10' noenhanced\nset xtics norotate\n"
       "set bmargin\n";

  // When each premium item of the theme is first within reach: the day, and
  // the games played by then.
  std::size_t shown = 0;
  for (const PremiumItem& item : premium) shown += item.theme == theme;
  // Items stand at x = 0, 1, 2 and so on, with half a step of room at both ends: 12 items give
  // [-0.5:11.5]. With no item for the theme, the upper end becomes 0.5 so that the range still has
  // a width.
  g << "set output 'afford.png'\nset terminal pngcairo size 1100,560 font 'DejaVu Sans,10' "
       "noenhanced\n"
       "set multiplot layout 1,2 title 'When the median player first holds the price of each "
       "premium item of "
    << theme
    << " (missing: not within the run)'\n"
       "set style data linespoints\nset xlabel ''\nset key inside left top\n"
       "set xtics rotate by -90 font ',7'\nset bmargin 7\nset xrange [-0.5:"
    << (shown ? static_cast<double>(shown) - 0.5 : 0.5) << "]\n";
  for (int panel = 0; panel < 2; ++panel) {
    // The day axis ends one above the length of the run, so a point on the last day stays clear of
    // the frame. In the games panel, 5<* lets gnuplot choose the top but not below 5.
    g << (panel == 0
              ? "set title 'day'\nset ylabel 'day'\nset yrange [0:" + std::to_string(days + 1) +
                    "]\n"
              : std::string("set title 'games played'\nset ylabel 'games'\nset yrange [0:5<*]\n"))
      << "plot ";
    for (std::size_t p = 0; p < np; ++p) {
      // Three columns per profile from column 5, with the day first and the games next: profile 1
      // in the games panel reads 5 + 3 + 1 = 9.
      const std::size_t col = 5 + 3 * p + static_cast<std::size_t>(panel);
      // Column 0 is gnuplot's row counter, which places the items side by side. A value that isn't
      // above 0 becomes NaN and leaves a gap in the line.
      g << (p ? ", " : "") << "'afford_theme.csv' skip 1 using 0:(column(" << col
        << ") > 0 ? column(" << col
        << ") : NaN):xtic(strcol(3).' ('.strcol(4).')') lw 2 pt 7 lc rgb word(colors," << p % 6 + 1
        << ") title " << gpString(t.profiles[p]);
    }
    g << "\n";
  }
  g << "unset multiplot\n";
  return g.str();
}

// Runs gnuplot on the script in `dir`, with `dir` as its working folder; the
// folder is never handed to a shell.
std::string runGnuplot(const fs::path& dir) {
  const pid_t pid = ::fork();
  if (pid < 0) return "could not start gnuplot";
  if (pid == 0) {
    // Runs in the child alone, so the simulator's own working folder stays put. The child leaves
    // through _exit, which skips exit handlers and doesn't flush stream buffers copied from the
    // parent a second time. execlp returns only on failure, hence the 127 right after it.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execlp("gnuplot", "gnuplot", "plots.gp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait before the child has ended; just that case is tried again.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // 127 is the child's own code for a failed execlp, so it is told apart before the general
  // failure below.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    return "gnuplot is not installed (Debian package gnuplot-nox); the tables are written, the "
           "plots are not";
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "gnuplot failed on plots.gp";
  return {};
}

// Turns a CSV text into an HTML table, with its first line as the header cells. Cells are split at
// each comma with no regard to quotes, so it suits tables of plain values.
std::string csvTable(const std::string& csv, std::size_t maxRows = 100) {
  std::istringstream in(csv);
  std::string out = "<table>\n", line;
  for (std::size_t n = 0; std::getline(in, line) && n <= maxRows; ++n) {
    out += "<tr>";
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');)
      out += (n ? "<td>" : "<th>") + html(cell) + (n ? "</td>" : "</th>");
    out += "</tr>\n";
  }
  return out + "</table>\n";
}

}  // namespace

double loadAverage() {
  std::ifstream in("/proc/loadavg");
  double v = -1;
  // A failed number extraction sets v to 0, which would read as an idle machine, so -1 is returned
  // explicitly.
  if (!(in >> v)) return -1;
  return v;
}

// Works in a fixed order: tables, plot script, gnuplot, then the page, which quotes any plotting
// problem. A plotting problem is returned and the page is still written, while a file that can't
// be written throws and leaves the files before it in place.
std::string writeReport(const fs::path& dir, const SimConfig& cfg, const SimResult& r,
                        const std::vector<PremiumItem>& premium, const RunFacts& facts) {
  std::error_code ec;
  // A folder that already exists is no error here, so a report can be written over an older one.
  fs::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot make the folder " + dir.string() + ": " + ec.message());
  // Profiles that share a name count as one in the tables and plots. Names keep the order of their
  // first appearance: A, B, A gives A, B.
  std::vector<std::string> names;
  for (const Profile& p : cfg.profiles)
    if (std::find(names.begin(), names.end(), p.name) == names.end()) names.push_back(p.name);
  const Tables t = makeTables(r.rows, names, premium, cfg.days);

  std::string players = csvHeader() + "\n";
  for (const DayRow& row : r.rows) players += csvLine(row) + "\n";
  writeFile(dir / "players.csv", players);
  writeFile(dir / "players_summary.csv", t.summary);
  writeFile(dir / "daily.csv", t.daily);
  writeFile(dir / "sources.csv", t.sources);
  writeFile(dir / "weekly.csv", t.weekly);
  writeFile(dir / "tasks.csv", t.tasks);
  writeFile(dir / "afford.csv", t.afford);
  // The afford plot places items by row number, so it needs a file with this theme's rows alone.
  // The header is copied first because the plot skips one line. The comma in the test stops a
  // theme from also matching a longer id that begins with it.
  std::string themeAfford;
  {
    std::istringstream in(t.afford);
    std::string line;
    std::getline(in, line);
    themeAfford = line + "\n";
    while (std::getline(in, line))
      if (line.starts_with(facts.theme + ",")) themeAfford += line + "\n";
  }
  writeFile(dir / "afford_theme.csv", themeAfford);
  writeFile(dir / "plots.gp", plotScript(t, premium, facts.theme, cfg.days));
  // The tables and plots.gp must be on disk by now, as gnuplot opens them by name in the folder.
  // With plots turned off the text isn't empty either, so the page and the caller both get the
  // notice.
  std::string problem = facts.plots ? runGnuplot(dir) : "plots not drawn (--no-plots)";

  long long wins = 0, ties = 0, stuck = 0;
  for (const DayRow& row : r.rows) {
    wins += row.wins;
    ties += row.ties;
    stuck += row.stuck;
  }
  std::ostringstream h;
  h << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Bride Studio economy "
       "report</title>\n<style>body{font-family:sans-serif;max-width:1150px;margin:2em auto;"
       "padding:0 1em}table{border-collapse:collapse;font-size:90%}td,th{border:1px solid #ccc;"
       "padding:2px 6px;text-align:right}th{background:#f3e5f5}img{max-width:100%}pre{background:"
       "#f7f7f7;padding:.5em;overflow:auto}</style></head><body>\n"
       "<h1>Bride Studio economy report</h1>\n"
       "<p>Simulated players played the real game headless (its scenes, controllers, timed "
       "routines and store), day by day on the device's clock. Every number below comes from the "
       "player-day rows in <a href=\"players.csv\">players.csv</a> (their means by profile and day "
       "in <a href=\"players_summary.csv\">players_summary.csv</a>; the tables beside this page "
       "are what the plots are drawn from, by <a href=\"plots.gp\">plots.gp</a>); the same inputs "
       "give the same rows.</p>\n<h2>Inputs</h2>\n<ul>\n"
    << "<li>command: <code>" << html(facts.commandLine) << "</code></li>\n"
    << "<li>players: " << cfg.players << ", days: " << cfg.days << ", seed: " << cfg.seed
    << ", frames per second of game time: " << cfg.fps << ", day 1 starts "
    << html(cfg.start.text()) << "</li>\n"
    << "<li>player i plays profile i mod " << cfg.profiles.size()
    << ", in this order:</li>\n</ul>\n";
  // The number in each heading is the remainder from the rule above: with 3 profiles, player 7
  // plays the one headed 1.
  for (std::size_t i = 0; i < cfg.profiles.size(); ++i) {
    const Profile& p = cfg.profiles[i];
    h << "<h3>" << i << ": " << html(p.name) << "</h3>\n<p>" << html(p.description) << "</p>\n";
    // The list of files may be shorter than the list of profiles; a profile without an entry just
    // gets no file line.
    if (i < facts.profileFiles.size())
      h << "<p>file: <code>" << html(facts.profileFiles[i].string()) << "</code></p>\n";
    h << "<pre>" << html(p.source) << "</pre>\n";
  }
  // Each ratio is guarded against a run with no rows or no games, which shows 0. For 30 games in
  // 12 player-days with 12 wins, the line reads 2.50 a player-day and 40.0% won.
  h << "<h2>Results</h2>\n<p>" << r.games << " games in " << r.rows.size() << " player-days ("
    << fixed(r.rows.empty() ? 0 : static_cast<double>(r.games) / r.rows.size(), 2)
    << " a player-day); " << fixed(r.games ? 100.0 * wins / r.games : 0, 1) << "% won, "
    << fixed(r.games ? 100.0 * ties / r.games : 0, 1)
    << "% tied. Games a player could not finish: " << stuck << ".</p>\n";
  if (!problem.empty()) h << "<p><b>" << html(problem) << "</b></p>\n";
  h << "<h3>Gem balance</h3>\n<img src=\"gems.png\" alt=\"gem balance over days\">\n"
       "<h3>Gems earned and spent</h3>\n<img src=\"sources.png\" alt=\"gems by source and sink\">\n"
    << csvTable(t.sources)
    << "<h3>Keys and chests</h3>\n<img src=\"keys.png\" alt=\"keys held and chests opened per "
       "week\">\n"
    << csvTable(t.weekly)
    << "<h3>Daily tasks</h3>\n<p>A task day runs from the board's opening for 24 hours; it counts "
       "here once it has ended (the day still running when the run stops is left out). "
       "<i>done</i>: the counter reached its target; <i>claimed</i>: its gems were collected.</p>\n"
       "<img src=\"tasks.png\" alt=\"completion rate of each task\">\n"
    << csvTable(t.tasks)
    << "<h3>Premium items within reach</h3>\n<p>The day on which the median player of each "
       "profile first holds at least an item's price (at any moment of that day), and how many "
       "games she has played by the end of the game after which she first does; empty when "
       "fewer than half get there within the run. All themes in <a "
       "href=\"afford.csv\">afford.csv</a>.</p>\n"
       "<img src=\"afford.png\" alt=\"day each premium item is affordable\">\n"
    << csvTable(themeAfford) << "<h2>Speed</h2>\n<p>" << r.jobs
    << " worker processes on a machine of " << facts.cores << " cores (one-minute load average "
    << fixed(facts.loadBefore, 1) << " before, " << fixed(facts.loadAfter, 1)
    << " after; the machine is shared): " << fixed(r.wallSeconds, 1) << " s wall, "
    << fixed(r.cpuSeconds, 1) << " s of processor time, "
    << fixed(r.games ? 1000.0 * r.cpuSeconds / r.games : 0, 2) << " ms of processor time per game, "
    << r.frames << " frames (" << fixed(r.games ? static_cast<double>(r.frames) / r.games : 0, 0)
    << " a game). This section alone differs between runs of the same inputs.</p>\n";
  if (!r.problems.empty()) {
    h << "<h3>Games not finished (first few)</h3>\n<ul>\n";
    for (const std::string& why : r.problems) h << "<li>" << html(why) << "</li>\n";
    h << "</ul>\n";
  }
  h << "</body></html>\n";
  // Written last, so if an earlier file fails, no new page is left pointing at incomplete tables.
  writeFile(dir / "index.html", h.str());
  return problem;
}

}  // namespace bride::economy
