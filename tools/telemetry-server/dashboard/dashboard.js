// The dashboard page: reads /admin/api/dashboard (the cookie signs it in) and draws each
// figure as plain SVG. Every text from the data goes in as text, never as markup.
'use strict';

const COLORS = ['#3182ce', '#38a169', '#e53e3e', '#d69e2e', '#805ad5', '#dd6b20'];
const SVG = 'http://www.w3.org/2000/svg';

function el(name, attrs = {}, text) {
  const node = document.createElementNS(SVG, name);
  for (const [k, v] of Object.entries(attrs)) node.setAttribute(k, String(v));
  if (text !== undefined) node.textContent = String(text);
  return node;
}

function niceMax(v) {
  if (v <= 0) return 1;
  const step = 10 ** Math.floor(Math.log10(v));
  for (const m of [1, 2, 5, 10]) if (m * step >= v) return m * step;
  return 10 * step;
}

// 1500 -> "1.5k", 2000000 -> "2M": axis labels stay narrow.
function compact(v) {
  const a = Math.abs(v);
  if (a >= 1e6) return `${+(v / 1e6).toFixed(1)}M`;
  if (a >= 1e3) return `${+(v / 1e3).toFixed(1)}k`;
  return String(+v.toFixed(2));
}

function legend(series) {
  const div = document.createElement('div');
  div.className = 'legend';
  series.forEach((s, i) => {
    const span = document.createElement('span');
    const swatch = document.createElement('i');
    swatch.style.background = COLORS[i % COLORS.length];
    span.append(swatch, s.label);
    div.append(span);
  });
  return div;
}

// Grouped bars (or lines) over categories: rows, the category key, and the series.
function chart(section, rows, key, series, { lines = false } = {}) {
  section.querySelectorAll('svg, .legend, .empty').forEach((n) => n.remove());
  if (rows.length === 0) {
    const p = document.createElement('p');
    p.className = 'empty';
    p.textContent = 'no data in this range';
    section.append(p);
    return;
  }
  const W = 540, H = 220, left = 44, bottom = 34, top = 8, right = 8;
  const plotW = W - left - right, plotH = H - top - bottom;
  const max = niceMax(Math.max(...rows.flatMap((r) => series.map((s) => r[s.key]))));
  const svg = el('svg', { viewBox: `0 0 ${W} ${H}`, role: 'img' });
  for (let i = 0; i <= 4; i++) {
    const y = top + plotH - (plotH * i) / 4;
    svg.append(el('line', { x1: left, x2: W - right, y1: y, y2: y, stroke: '#e2e8f0' }));
    svg.append(el('text', { x: left - 6, y: y + 4, 'text-anchor': 'end' }, compact((max * i) / 4)));
  }
  const band = plotW / rows.length;
  const labelEvery = Math.ceil(rows.length / (lines ? 8 : 14));
  rows.forEach((r, i) => {
    const x0 = left + i * band;
    if (i % labelEvery === 0) {
      const label = String(r[key]);
      const short = /^\d{4}-\d\d-\d\d$/.test(label) ? label.slice(5) : label.slice(0, 14);  // days as MM-DD
      svg.append(el('text', { x: x0 + band / 2, y: H - bottom + 14, 'text-anchor': 'middle' }, short));
    }
    if (lines) return;
    const w = Math.max(1, (band * 0.8) / series.length);
    series.forEach((s, j) => {
      const h = (plotH * r[s.key]) / max;
      const bar = el('rect', { x: x0 + band * 0.1 + j * w, y: top + plotH - h, width: Math.max(1, w - 1), height: h,
                               fill: COLORS[j % COLORS.length], 'data-series': s.key });
      bar.append(el('title', {}, `${r[key]}: ${s.label} ${r[s.key]}`));
      svg.append(bar);
    });
  });
  if (lines) {
    series.forEach((s, j) => {
      const points = rows.map((r, i) => `${left + i * band + band / 2},${top + plotH - (plotH * r[s.key]) / max}`);
      svg.append(el('polyline', { points: points.join(' '), fill: 'none', stroke: COLORS[j % COLORS.length],
                                  'stroke-width': 2, 'data-series': s.key }));
      rows.forEach((r, i) => svg.append(el('circle', { cx: left + i * band + band / 2,
                                                       cy: top + plotH - (plotH * r[s.key]) / max, r: 3,
                                                       fill: COLORS[j % COLORS.length] })));
    });
  }
  svg.append(el('line', { x1: left, x2: W - right, y1: top + plotH, y2: top + plotH, stroke: '#718096' }));
  section.append(svg, legend(series));
}

async function load() {
  const status = document.getElementById('status');
  const days = document.getElementById('days').value;
  status.textContent = 'loading…';
  const res = await fetch(`/admin/api/dashboard?days=${encodeURIComponent(days)}`, { credentials: 'same-origin' });
  if (!res.ok) {
    status.textContent = `the server answered ${res.status}`;
    return;
  }
  const d = await res.json();
  const $ = (id) => document.getElementById(id);
  chart($('days-chart'), d.days, 'day', [{ key: 'players', label: 'players' }, { key: 'sessions', label: 'sessions' }],
        { lines: true });
  chart($('funnel-chart'), d.funnel, 'level', [{ key: 'started', label: 'started' }, { key: 'won', label: 'won' },
                                               { key: 'lost', label: 'lost' }]);
  chart($('losses-chart'), d.losses, 'reason', [{ key: 'n', label: 'losses' }]);
  chart($('finish-chart'), d.finish, 'level', [{ key: 'medianSeconds', label: 'median seconds to win' }]);
  chart($('money-chart'), d.money, 'day', [{ key: 'ads', label: 'ad views' }, { key: 'purchases', label: 'purchases' }]);
  chart($('products-chart'), d.products, 'product', [{ key: 'n', label: 'purchases' }]);
  status.textContent = `${d.store}, last ${d.rangeDays} days`;
  document.body.dataset.loaded = 'true';
}

document.addEventListener('DOMContentLoaded', () => {
  document.getElementById('days').addEventListener('change', () => load().catch((e) => {
    document.getElementById('status').textContent = String(e);
  }));
  load().catch((e) => { document.getElementById('status').textContent = String(e); });
});
