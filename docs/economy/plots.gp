# Draws the economy report's plots from its tables: gnuplot plots.gp
set terminal pngcairo size 900,500 font 'DejaVu Sans,10' noenhanced
set datafile separator ','
set grid ytics
set key outside right top
colors = "#c2185b #1976d2 #388e3c #f57c00 #7b1fa2 #00838f"
set output 'gems.png'
set title 'Gem balance at the end of each day (line: median; band: 25th to 75th percentile; dots: 10th and 90th)'
set xlabel 'day'
set ylabel 'gems'
set xrange [1:30]
set yrange [0:*]
plot 'daily.csv' skip 1 using 2:(strcol(1) eq 'casual' ? $5 : NaN):(strcol(1) eq 'casual' ? $7 : NaN) with filledcurves fs transparent solid 0.2 noborder lc rgb word(colors,1) notitle, \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'casual' ? $6 : NaN) with lines lw 2 lc rgb word(colors,1) title 'casual', \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'casual' ? $4 : NaN) with points pt 7 ps 0.3 lc rgb word(colors,1) notitle, \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'casual' ? $8 : NaN) with points pt 7 ps 0.3 lc rgb word(colors,1) notitle, \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'collector' ? $5 : NaN):(strcol(1) eq 'collector' ? $7 : NaN) with filledcurves fs transparent solid 0.2 noborder lc rgb word(colors,2) notitle, \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'collector' ? $6 : NaN) with lines lw 2 lc rgb word(colors,2) title 'collector', \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'collector' ? $4 : NaN) with points pt 7 ps 0.3 lc rgb word(colors,2) notitle, \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'collector' ? $8 : NaN) with points pt 7 ps 0.3 lc rgb word(colors,2) notitle, \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'completer' ? $5 : NaN):(strcol(1) eq 'completer' ? $7 : NaN) with filledcurves fs transparent solid 0.2 noborder lc rgb word(colors,3) notitle, \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'completer' ? $6 : NaN) with lines lw 2 lc rgb word(colors,3) title 'completer', \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'completer' ? $4 : NaN) with points pt 7 ps 0.3 lc rgb word(colors,3) notitle, \
  'daily.csv' skip 1 using 2:(strcol(1) eq 'completer' ? $8 : NaN) with points pt 7 ps 0.3 lc rgb word(colors,3) notitle
unset xrange
set output 'sources.png'
set title 'Gems per player-day, earned by source and spent by sink'
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set xlabel ''
set ylabel 'gems per player-day'
set yrange [0:*]
set xtics rotate by -20
plot 'sources.csv' skip 1 using 2:xtic(1) lc rgb word(colors,1) title 'casual', 'sources.csv' skip 1 using 3:xtic(1) lc rgb word(colors,2) title 'collector', 'sources.csv' skip 1 using 4:xtic(1) lc rgb word(colors,3) title 'completer'
set xtics norotate
set output 'keys.png'
set multiplot layout 1,2 title 'Keys and chests, week by week (week 5 has 2 days)'
set style data linespoints
set xlabel 'week'
set xtics 1
set key inside left top
set title 'keys held at the end of the week (mean)'
set ylabel 'keys'
set yrange [0:3]
plot 'weekly.csv' skip 1 using 2:(strcol(1) eq 'casual' ? $3 : NaN) lw 2 pt 7 lc rgb word(colors,1) title 'casual', 'weekly.csv' skip 1 using 2:(strcol(1) eq 'collector' ? $3 : NaN) lw 2 pt 7 lc rgb word(colors,2) title 'collector', 'weekly.csv' skip 1 using 2:(strcol(1) eq 'completer' ? $3 : NaN) lw 2 pt 7 lc rgb word(colors,3) title 'completer'
set title 'chests opened in the week (mean per player)'
set ylabel 'chests'
set yrange [0:*]
plot 'weekly.csv' skip 1 using 2:(strcol(1) eq 'casual' ? $4 : NaN) lw 2 pt 7 lc rgb word(colors,1) title 'casual', 'weekly.csv' skip 1 using 2:(strcol(1) eq 'collector' ? $4 : NaN) lw 2 pt 7 lc rgb word(colors,2) title 'collector', 'weekly.csv' skip 1 using 2:(strcol(1) eq 'completer' ? $4 : NaN) lw 2 pt 7 lc rgb word(colors,3) title 'completer'
unset multiplot
set xtics autofreq
set key outside right top
set output 'tasks.png'
set terminal pngcairo size 1100,560 font 'DejaVu Sans,10' noenhanced
set title 'Share of task days on which each task was done (task day.slot and its counter)'
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set xlabel ''
set ylabel '% of task days'
set yrange [0:100]
set xtics rotate by -60 font ',8'
set bmargin 7
plot 'tasks.csv' skip 1 using 7:xtic(strcol(1).' '.strcol(4)) lc rgb word(colors,1) title 'casual', 'tasks.csv' skip 1 using 10:xtic(strcol(1).' '.strcol(4)) lc rgb word(colors,2) title 'collector', 'tasks.csv' skip 1 using 13:xtic(strcol(1).' '.strcol(4)) lc rgb word(colors,3) title 'completer'
set terminal pngcairo size 900,500 font 'DejaVu Sans,10' noenhanced
set xtics norotate
set bmargin
set output 'afford.png'
set terminal pngcairo size 1100,560 font 'DejaVu Sans,10' noenhanced
set multiplot layout 1,2 title 'When the median player first holds the price of each premium item of indianwedding (missing: not within the run)'
set style data linespoints
set xlabel ''
set key inside left top
set xtics rotate by -90 font ',7'
set bmargin 7
set xrange [-0.5:52.5]
set title 'day'
set ylabel 'day'
set yrange [0:31]
plot 'afford_theme.csv' skip 1 using 0:(column(5) > 0 ? column(5) : NaN):xtic(strcol(3).' ('.strcol(4).')') lw 2 pt 7 lc rgb word(colors,1) title 'casual', 'afford_theme.csv' skip 1 using 0:(column(8) > 0 ? column(8) : NaN):xtic(strcol(3).' ('.strcol(4).')') lw 2 pt 7 lc rgb word(colors,2) title 'collector', 'afford_theme.csv' skip 1 using 0:(column(11) > 0 ? column(11) : NaN):xtic(strcol(3).' ('.strcol(4).')') lw 2 pt 7 lc rgb word(colors,3) title 'completer'
set title 'games played'
set ylabel 'games'
set yrange [0:5<*]
plot 'afford_theme.csv' skip 1 using 0:(column(6) > 0 ? column(6) : NaN):xtic(strcol(3).' ('.strcol(4).')') lw 2 pt 7 lc rgb word(colors,1) title 'casual', 'afford_theme.csv' skip 1 using 0:(column(9) > 0 ? column(9) : NaN):xtic(strcol(3).' ('.strcol(4).')') lw 2 pt 7 lc rgb word(colors,2) title 'collector', 'afford_theme.csv' skip 1 using 0:(column(12) > 0 ? column(12) : NaN):xtic(strcol(3).' ('.strcol(4).')') lw 2 pt 7 lc rgb word(colors,3) title 'completer'
unset multiplot
