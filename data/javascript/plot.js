// Plots of a page, drawn with ECharts (SVG renderer, so that printing and PDF output get
// vector graphics). A plot is a page object that the computation notifies: the model calls
// `<name>.Update('<data name>')`, and the plot fetches the data with MODEL.GetNewData.
//
// Data from the model (VNAPlot): "freq" (x values), "data" (series by decimal index),
// "limits" ({"0": hi, "1": ref, "2": low}, one value per x value each).
//
// options: title, yName (axis caption), seriesName(index) giving a series' legend text.
function Plot(elementId, options) {
    this.options = options || {};
    this.element = document.getElementById(elementId);
    // The page gives the element a fixed width: in a narrower view it would still scroll.
    this.element.style.maxWidth = '100%';
    this.chart = echarts.init(this.element, null, { renderer: 'svg', width: Plot.width(this.element) });
    this.series = [];
    this.draw({});
    // The plot follows the page's width, never wider than the view. A plot drawn again in the
    // same element takes the earlier one's place.
    var element = this.element;
    Plot.live = Plot.live.filter(function (plot) { return plot.element !== element; });
    Plot.live.push(this);
}

// The plots that follow window resizes: one listener for all, and plots whose element has left
// the page are dropped.
Plot.live = [];
Plot.resizeAll = function () {
    Plot.live = Plot.live.filter(function (plot) { return document.documentElement.contains(plot.element); });
    Plot.live.forEach(function (plot) { plot.resize(); });
};
window.addEventListener('resize', Plot.resizeAll);

// The width the plot may take: its element's, at most the view's less the page margins.
Plot.width = function (element) {
    var view = document.documentElement.clientWidth || window.innerWidth;
    var left = element.getBoundingClientRect().left;
    var width = element.clientWidth || view;
    return Math.max(100, Math.min(width, view - Math.max(0, left) * 2));
};

Plot.prototype.resize = function () {
    this.chart.resize({ width: Plot.width(this.element) });
};

// Legend texts of the limit lines, by their key in "limits": keys of the shared page table.
Plot.LIMIT_NAMES = { '0': 'UpperLimit', '1': 'ReferenceLine', '2': 'LowerLimit' };

Plot.prototype.Update = function (name) {
    this.draw(MODEL.GetNewData(name));
};

// Points [x, y] of one list over the x values; a list of another length gives no points.
Plot.points = function (freq, values) {
    var points = [];
    if (!(values instanceof Array) || values.length !== freq.length)
        return points;
    for (var i = 0; i < freq.length; ++i)
        points.push([freq[i], values[i]]);
    return points;
};

Plot.prototype.draw = function (data) {
    var freq = (data && data.freq) || [];
    var series = [];
    var numbered = (data && data.data) || {};
    var indexes = Object.keys(numbered).map(function (key) { return parseInt(key, 10); })
        .filter(function (index) { return !isNaN(index); })
        .sort(function (a, b) { return a - b; });
    var self = this;
    indexes.forEach(function (index) {
        var points = Plot.points(freq, numbered[String(index)]);
        if (points.length === 0)
            return;
        series.push({
            type: 'line', name: self.options.seriesName ? self.options.seriesName(index) : String(index + 1),
            showSymbol: false, data: points
        });
    });
    var limits = (data && data.limits) || {};
    Object.keys(Plot.LIMIT_NAMES).forEach(function (key) {
        var points = Plot.points(freq, limits[key]);
        if (points.length === 0)
            return;
        series.push({
            type: 'line', name: L(Plot.LIMIT_NAMES[key]), showSymbol: false, data: points,
            lineStyle: { type: 'dashed', color: '#d00000' }, itemStyle: { color: '#d00000' }
        });
    });
    this.series = series;
    this.chart.setOption({
        animation: false,
        title: { text: this.options.title || '', left: 'center', textStyle: { fontSize: 14 } },
        legend: { bottom: 0 },
        // Room on the right for the whole unit after the axis's end.
        grid: { left: 60, right: 64, top: 40, bottom: 60 },
        xAxis: { type: 'value', name: L('MHz'), nameLocation: 'end', nameGap: 10, scale: true },
        yAxis: { type: 'value', name: this.options.yName || '', scale: true },
        series: series
    }, true);
};

Plot.prototype.clear = function () {
    this.draw({});
};

// The names of the drawn series, in drawing order (the limit lines last).
Plot.prototype.seriesNames = function () {
    return this.series.map(function (s) { return s.name; });
};
