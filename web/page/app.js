// Vexa RDS remote page: the program's state, pushed by the server (Server-Sent Events),
// the changes the window's two tabs make, each confirmed first, and the messages and
// the weekly schedule of its tab "Programación", edited here and saved as a whole.
'use strict';

const T = JSON.parse(document.getElementById('texts').textContent);
const $ = (id) => document.getElementById(id);
const lang = document.documentElement.lang || 'es';

let csrf = '';
let events = null;
let nextDue = 0;
const dirty = { text: false, station: false };

// A text with its %1, %2... filled in.
function fill(text, ...args) {
  return String(text).replace(/%(\d)/g, (m, n) => (args[n - 1] !== undefined ? args[n - 1] : m));
}

function applyTexts() {
  document.querySelectorAll('[data-t]').forEach((e) => {
    if (T[e.dataset.t] !== undefined) e.textContent = T[e.dataset.t];
  });
}

function option(select, value, text) {
  const o = document.createElement('option');
  o.value = value;
  o.textContent = text;
  select.append(o);
}

function buildLists() {
  T.pty_items.forEach((caption, n) => option($('st-pty'), n, `${n} · ${caption}`));
  T.ms_items.forEach((caption, n) => option($('st-ms'), n, caption));
  T.di_items.forEach((caption, n) => option($('st-di'), n, caption));
  for (let s = 4; s <= 30; ++s) option($('text-secs'), s, s);
  for (let c = 1; c <= 8; ++c) option($('text-chars'), c, c);
  const grid = $('st-af');
  for (let n = 1; n <= 9; ++n) {
    const label = document.createElement('label');
    label.htmlFor = `st-af${n}`;
    label.textContent = fill(T.af_n, n);
    const select = document.createElement('select');
    select.id = `st-af${n}`;
    option(select, '0', T.af_unused);
    for (let tenths = 876; tenths <= 1079; ++tenths) {
      option(select, (tenths / 10).toFixed(1), `${(tenths / 10).toFixed(1)} MHz`);
    }
    const cell = document.createElement('div');
    cell.append(label, select);
    grid.append(cell);
  }
}

async function api(method, path, body) {
  const init = { method, headers: { Accept: 'application/json' }, credentials: 'same-origin' };
  if (body !== undefined) {
    init.headers['Content-Type'] = 'application/json';
    init.body = JSON.stringify(body);
  }
  if (method !== 'GET') init.headers['X-CSRF-Token'] = csrf;
  try {
    const reply = await fetch(path, init);
    let data = {};
    try { data = await reply.json(); } catch (e) { data = {}; }
    return { status: reply.status, data };
  } catch (e) {
    return { status: 0, data: { error: T.offline } };
  }
}

let toastTimer = 0;
function toast(text, error = false) {
  const t = $('toast');
  t.textContent = text;
  t.classList.toggle('error', error);
  t.hidden = false;
  clearTimeout(toastTimer);
  toastTimer = setTimeout(() => { t.hidden = true; }, error ? 8000 : 4000);
}

function when(iso) {
  if (!iso) return T.never;
  return new Date(iso).toLocaleString(lang, { dateStyle: 'short', timeStyle: 'medium' });
}

function set(id, text) {
  const e = $(id);
  if (e.textContent !== text) e.textContent = text;
}

function yesNo(flag) { return flag ? T.yes : T.no; }

// --- what the program reports -------------------------------------------------------

function renderLink(s) {
  const name = { connected: T.link_connected, waiting: T.link_waiting, stopped: T.link_stopped }[s.link] || s.link;
  const badge = $('badge');
  badge.className = `badge ${s.link}`;
  set('badge', name);
  $('link-dot').className = `dot ${s.link}`;
  set('link-state', name);
  set('link-port', s.port || '—');
  set('link-since', when(s.since));
  set('link-poll', when(s.last_poll));
  set('link-answers', s.link === 'stopped' ? '' : (s.device_present ? T.answers : T.silent));
}

function renderEncoder(s) {
  const e = s.encoder;
  const ps = (e.ps || '').padEnd(8, ' ');
  set('bar-ps', ps);
  set('enc-ps', ps);
  set('enc-rt', e.rt || '');
  set('enc-pi', e.pi);
  set('enc-pty', `${e.pty} · ${e.pty_caption || ''}`);
  set('enc-drts', String(e.drts));
  set('enc-tp', yesNo(e.tp));
  set('enc-ta', yesNo(e.ta));
  set('enc-ms', T.ms_items[e.ms] || String(e.ms));
  set('enc-di', T.di_items[e.di] || String(e.di));
  set('enc-af', e.af.length ? e.af.map((f) => `${Number(f).toFixed(1)}`).join(' · ') + ' MHz' : T.none);
}

function renderDynamic(s) {
  const dynamic = s.mode === 'dynamic';
  $('dyn-on').hidden = !dynamic;
  $('dyn-off').hidden = dynamic;
  const d = s.dynamic;
  set('dyn-block', (d.block || '').padEnd(8, ' '));
  set('dyn-text', d.text || '—');
  set('dyn-source', T[`source_${d.source}`] || d.source);
  nextDue = d.next_block_in_ms === null ? 0 : Date.now() + d.next_block_in_ms;
  tick();
  const np = s.now_playing;
  set('np-text', np.text || '—');
  set('np-at', np.at ? when(np.at) : '—');
  set('np-from', np.from || '—');
  $('np-static').hidden = dynamic;
}

function renderLog(s) {
  set('log-title', s.log.kind === 'debug' ? T.log_debug : T.log_link);
  const log = $('log');
  const atEnd = log.scrollTop + log.clientHeight >= log.scrollHeight - 4;
  set('log', s.log.lines.length ? s.log.lines.join('\n') : T.log_empty);
  if (atEnd) log.scrollTop = log.scrollHeight;
}

// The forms show the program's values until the operator starts changing them.
function fillForms(s) {
  if (!dirty.text) {
    const t = s.text_settings;
    document.querySelector(`input[name=mode][value=${s.mode}]`).checked = true;
    $('text-ps').value = t.ps.trimEnd();
    $('text-rt').value = t.rt.trimEnd();
    $('text-drts').value = t.drts;
    $('text-default').value = t.rt.trimEnd();
    $('text-scroll').value = t.scroll;
    $('text-secs').value = t.secs_per_block;
    $('text-chars').value = t.chars_per_block;
    showTextMode();
  }
  if (!dirty.station) {
    const e = s.encoder;
    $('st-pi').value = e.pi;
    $('st-pty').value = e.pty;
    $('st-ms').value = e.ms;
    $('st-di').value = e.di;
    $('st-tp').checked = e.tp;
    $('st-ta').checked = e.ta;
    for (let n = 1; n <= 9; ++n) {
      $(`st-af${n}`).value = n <= e.af.length ? Number(e.af[n - 1]).toFixed(1) : '0';
    }
  }
}

function render(s) {
  $('offline').hidden = true;
  renderLink(s);
  renderEncoder(s);
  renderDynamic(s);
  renderLog(s);
  $('editing').hidden = !s.editing;
  document.querySelectorAll('#text-form button, #station-form button').forEach((b) => {
    b.disabled = s.editing;
  });
  fillForms(s);
  followSchedule(s);
}

function tick() {
  if (!nextDue) {
    set('dyn-next', '—');
    return;
  }
  set('dyn-next', fill(T.in_seconds, Math.max(0, Math.ceil((nextDue - Date.now()) / 1000))));
}

// --- the form's own behaviour -------------------------------------------------------

function showTextMode() {
  const dynamic = document.querySelector('input[name=mode]:checked')?.value === 'dynamic';
  $('text-static').hidden = dynamic;
  $('text-dynamic').hidden = !dynamic;
  document.querySelectorAll('.chars-only').forEach((e) => { e.hidden = $('text-scroll').value !== 'chars'; });
  $('text-drts-value').value = $('text-drts').value;
  set('text-rt-count', fill(T.characters, $('text-rt').value.length, 64));
  set('text-default-count', fill(T.characters, $('text-default').value.length, 64));
}

function confirmChange(question = T.confirm) {
  const dialog = $('confirm');
  set('confirm-text', question);
  return new Promise((resolve) => {
    dialog.returnValue = '';
    dialog.addEventListener('close', () => resolve(dialog.returnValue === 'yes'), { once: true });
    dialog.showModal();
  });
}

async function change(form, method, path, body, what) {
  if (!(await confirmChange())) return;
  const buttons = form.querySelectorAll('button');
  buttons.forEach((b) => { b.disabled = true; });
  toast(T.writing);
  const reply = await api(method, path, body);
  buttons.forEach((b) => { b.disabled = false; });
  if (reply.status === 200) {
    if (what) dirty[what] = false;
    toast(what ? T.done : T.np_done);
    return true;
  }
  if (reply.status === 401) return start();
  toast(reply.data.error || `HTTP ${reply.status}`, true);
  return false;
}

function textBody() {
  if (document.querySelector('input[name=mode]:checked').value === 'dynamic') {
    return {
      mode: 'dynamic',
      text: $('text-default').value,
      scroll: $('text-scroll').value,
      secs_per_block: Number($('text-secs').value),
      chars_per_block: Number($('text-chars').value),
    };
  }
  return { mode: 'static', ps: $('text-ps').value, rt: $('text-rt').value, drts: Number($('text-drts').value) };
}

function stationBody() {
  const af = [];
  for (let n = 1; n <= 9; ++n) af.push(Number($(`st-af${n}`).value));
  return {
    pi: $('st-pi').value,
    pty: Number($('st-pty').value),
    ms: Number($('st-ms').value),
    di: Number($('st-di').value),
    tp: $('st-tp').checked,
    ta: $('st-ta').checked,
    af,
  };
}

function wireForms() {
  $('text-form').addEventListener('input', () => { dirty.text = true; showTextMode(); });
  $('station-form').addEventListener('input', () => { dirty.station = true; });
  $('text-form').addEventListener('submit', (e) => {
    e.preventDefault();
    change($('text-form'), 'PUT', '/api/v1/text', textBody(), 'text');
  });
  $('station-form').addEventListener('submit', (e) => {
    e.preventDefault();
    change($('station-form'), 'PUT', '/api/v1/station', stationBody(), 'station');
  });
  $('np-form').addEventListener('submit', async (e) => {
    e.preventDefault();
    if (await change($('np-form'), 'POST', '/api/v1/now-playing', { text: $('np-input').value }, '')) {
      $('np-input').value = '';
    }
  });
  $('login-form').addEventListener('submit', async (e) => {
    e.preventDefault();
    const reply = await api('POST', '/api/v1/login', { user: $('login-user').value, password: $('login-password').value });
    $('login-password').value = '';
    if (reply.status === 200) {
      csrf = reply.data.csrf;
      showApp(reply.data);
    } else {
      set('login-error', reply.data.error || `HTTP ${reply.status}`);
    }
  });
  $('logout').addEventListener('click', async () => {
    await api('POST', '/api/v1/logout');
    if (events) events.close();
    showLogin();
  });
}

// --- the messages and the weekly schedule -------------------------------------------

const DAY_KEYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];
// `saved` is the program's copy, `lists` the one shown and edited here.
const sched = { saved: null, lists: null, dirty: false, version: null, onAir: null, editing: false, bad: null };

function daysText(days) {
  const on = DAY_KEYS.map((d) => days.includes(d));
  if (on.every(Boolean)) return T.every_day;
  const parts = [];
  for (let d = 0; d < 7;) {
    if (!on[d]) { ++d; continue; }
    let end = d;
    while (end + 1 < 7 && on[end + 1]) ++end;
    if (end - d >= 2) parts.push(`${T.day_short[d]}–${T.day_short[end]}`);
    else for (let k = d; k <= end; ++k) parts.push(T.day_short[k]);
    d = end + 1;
  }
  return parts.join(', ');
}

function hoursText(from, to) { return from && to ? `${from}–${to}` : T.all_day; }

function whenText(m) {
  return [m.every === 1 ? T.every_pass : fill(T.every_n, m.every), daysText(m.days), hoursText(m.from, m.to)].join(' · ');
}

function changesText(p) {
  const given = (v) => v !== null && v !== undefined && v !== '';
  const parts = [];
  if (given(p.ps)) parts.push(`PS ${p.ps}`);
  if (given(p.rt)) parts.push(`RT ${p.rt}`);
  if (given(p.pty)) parts.push(`PTY ${T.pty_items[p.pty] ?? p.pty}`);
  if (given(p.tp)) parts.push(`TP ${p.tp ? T.on : T.off}`);
  if (given(p.ta)) parts.push(`TA ${p.ta ? T.on : T.off}`);
  if (given(p.text)) parts.push(fill(T.text_n, p.text));
  return parts.length ? parts.join(' · ') : '—';
}

function toolButton(label, glyph, action, disabled = false) {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = 'tool';
  b.textContent = glyph;
  b.title = label;
  b.setAttribute('aria-label', label);
  b.disabled = disabled;
  b.addEventListener('click', action);
  return b;
}

function rowCells(kind, row) {
  if (kind === 'msg') return [row.text, whenText(row), row.enabled ? T.yes : T.no];
  return [row.name, daysText(row.days), hoursText(row.start, row.end), changesText(row)];
}

// The rows are built again only when they changed: a status that comes while the
// operator points at a button leaves the button where it is.
const shownRows = { msg: '', prog: '' };

function renderRows(kind) {
  const list = kind === 'msg' ? sched.lists.messages : sched.lists.programmes;
  const most = kind === 'msg' ? sched.saved.limits.messages : sched.saved.limits.programmes;
  $(`${kind}-add`).disabled = list.length >= most;
  const key = JSON.stringify([list, sched.bad?.kind === kind ? sched.bad.index : -1]);
  if (shownRows[kind] === key) return;
  shownRows[kind] = key;
  const body = $(`${kind}-table`).tBodies[0];
  body.replaceChildren();
  if (!list.length) {
    const td = document.createElement('td');
    td.colSpan = kind === 'msg' ? 4 : 5;
    td.className = 'muted empty';
    td.textContent = kind === 'msg' ? T.no_messages : T.no_programmes;
    body.insertRow().append(td);
  }
  list.forEach((row, i) => {
    const tr = body.insertRow();
    for (const text of rowCells(kind, row)) {
      const td = tr.insertCell();
      td.textContent = text;
      td.title = text;
    }
    tr.classList.toggle('bad', sched.bad?.kind === kind && sched.bad.index === i);
    tr.addEventListener('dblclick', () => editRow(kind, i));
    const tools = tr.insertCell();
    tools.className = 'tools';
    tools.append(
      toolButton(T[`${kind}_edit`], '✎', () => editRow(kind, i)),
      toolButton(T[`${kind}_up`], '↑', () => moveRow(kind, i, -1), i === 0),
      toolButton(T[`${kind}_down`], '↓', () => moveRow(kind, i, 1), i === list.length - 1),
      toolButton(T[`${kind}_remove`], '✕', () => removeRow(kind, i)),
    );
  });
}

function renderSchedule() {
  if (!sched.lists) return;
  const saved = sched.saved;
  set('sched-on-air', saved.on_air_text);
  $('sched-on-air').hidden = !saved.on_air_text;
  const next = $('sched-next');
  next.replaceChildren(...saved.next_changes.map((c) => {
    const li = document.createElement('li');
    li.textContent = fill(T.next_change, c.text);
    return li;
  }));
  $('sched-rt-fixed').checked = sched.lists.rt_fixed;
  renderRows('msg');
  renderRows('prog');
  $('sched-dirty').hidden = !sched.dirty;
  $('sched-discard').disabled = !sched.dirty;
  $('sched-save').disabled = !sched.dirty || sched.editing;
}

async function loadSchedule() {
  const reply = await api('GET', '/api/v1/schedule');
  if (reply.status === 401) return start();
  if (reply.status !== 200) return;
  sched.saved = reply.data;
  if (!sched.dirty) sched.lists = structuredClone(reply.data);
  renderSchedule();
}

// The status says when the lists changed (here, in the window, through the API) or
// another programme went on the air.
function followSchedule(s) {
  sched.editing = s.editing;
  const { version, on_air: onAir } = s.schedule;
  if (version !== sched.version || onAir !== sched.onAir) {
    sched.version = version;
    sched.onAir = onAir;
    loadSchedule();
  } else {
    renderSchedule();
  }
}

function changed() {
  sched.dirty = true;
  sched.bad = null;
  renderSchedule();
}

function moveRow(kind, i, by) {
  const list = kind === 'msg' ? sched.lists.messages : sched.lists.programmes;
  [list[i], list[i + by]] = [list[i + by], list[i]];
  changed();
}

function removeRow(kind, i) {
  (kind === 'msg' ? sched.lists.messages : sched.lists.programmes).splice(i, 1);
  changed();
}

function openEditor(dialog) {
  return new Promise((resolve) => {
    dialog.returnValue = '';
    dialog.addEventListener('close', () => resolve(dialog.returnValue === 'ok'), { once: true });
    dialog.showModal();
  });
}

function dayBoxes(id) { return [...$(id).querySelectorAll('input')]; }
function showDays(id, days) { dayBoxes(id).forEach((b, d) => { b.checked = days.includes(DAY_KEYS[d]); }); }
function readDays(id) { return DAY_KEYS.filter((_, d) => dayBoxes(id)[d].checked); }
function orNull(text) { return text.trim() === '' ? null : text; }

function showMessageHours() {
  const on = $('msg-hours').checked;
  $('msg-from').disabled = !on;
  $('msg-to').disabled = !on;
}

async function editMessage(i) {
  const m = i === undefined
    ? { text: '', every: 1, days: DAY_KEYS, from: null, to: null, enabled: true }
    : sched.lists.messages[i];
  $('msg-text').value = m.text;
  $('msg-every').value = m.every;
  showDays('msg-days', m.days);
  $('msg-hours').checked = m.from !== null;
  $('msg-from').value = m.from ?? '';
  $('msg-to').value = m.to ?? '';
  $('msg-enabled').checked = m.enabled;
  showMessageHours();
  if (!(await openEditor($('msg-dialog')))) return;
  const hours = $('msg-hours').checked;
  const row = {
    text: $('msg-text').value,
    every: Number($('msg-every').value),
    days: readDays('msg-days'),
    from: hours ? $('msg-from').value.trim() : null,
    to: hours ? $('msg-to').value.trim() : null,
    enabled: $('msg-enabled').checked,
  };
  if (i === undefined) sched.lists.messages.push(row);
  else sched.lists.messages[i] = row;
  changed();
}

function flagValue(flag) { return flag === null || flag === undefined ? '' : (flag ? 'on' : 'off'); }
function flagOf(value) { return value === '' ? null : value === 'on'; }

async function editProgramme(i) {
  const p = i === undefined
    ? { name: '', days: DAY_KEYS.slice(0, 5), start: '07:00', end: '10:00', ps: null, rt: null, pty: null, tp: null, ta: null, text: null }
    : sched.lists.programmes[i];
  $('prog-name').value = p.name;
  showDays('prog-days', p.days);
  $('prog-start').value = p.start;
  $('prog-end').value = p.end;
  $('prog-ps').value = p.ps ?? '';
  $('prog-rt').value = p.rt ?? '';
  $('prog-pty').value = p.pty ?? '';
  $('prog-tp').value = flagValue(p.tp);
  $('prog-ta').value = flagValue(p.ta);
  $('prog-text').value = p.text ?? '';
  if (!(await openEditor($('prog-dialog')))) return;
  const row = {
    name: $('prog-name').value.trim(),
    days: readDays('prog-days'),
    start: $('prog-start').value.trim(),
    end: $('prog-end').value.trim(),
    ps: orNull($('prog-ps').value.toUpperCase()),
    rt: orNull($('prog-rt').value.toUpperCase()),
    pty: $('prog-pty').value === '' ? null : Number($('prog-pty').value),
    tp: flagOf($('prog-tp').value),
    ta: flagOf($('prog-ta').value),
    text: orNull($('prog-text').value),
  };
  if (i === undefined) sched.lists.programmes.push(row);
  else sched.lists.programmes[i] = row;
  changed();
}

function editRow(kind, i) { return kind === 'msg' ? editMessage(i) : editProgramme(i); }

// "programmes[2].start" from a refusal: the row to mark.
function badRow(field) {
  const match = /^(messages|programmes)\[(\d+)\]/.exec(field || '');
  return match ? { kind: match[1] === 'messages' ? 'msg' : 'prog', index: Number(match[2]) } : null;
}

async function saveSchedule() {
  if (!(await confirmChange(T.sched_confirm))) return;
  const body = {
    rt_fixed: sched.lists.rt_fixed,
    messages: sched.lists.messages,
    programmes: sched.lists.programmes,
  };
  $('sched-save').disabled = true;
  const reply = await api('PUT', '/api/v1/schedule', body);
  if (reply.status === 200) {
    sched.dirty = false;
    sched.bad = null;
    toast(T.sched_saved);
    await loadSchedule();
    return;
  }
  if (reply.status === 401) return start();
  sched.bad = badRow(reply.data.field);
  renderSchedule();
  toast(reply.data.error || `HTTP ${reply.status}`, true);
}

function buildSchedule() {
  for (const id of ['msg-days', 'prog-days']) {
    DAY_KEYS.forEach((key, d) => {
      const label = document.createElement('label');
      label.className = 'choice';
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.value = key;
      box.id = `${id}-${key}`;
      const caption = document.createElement('span');
      caption.textContent = T.day_short[d];
      label.append(box, caption);
      $(id).append(label);
    });
  }
  for (let n = 1; n <= 10; ++n) option($('msg-every'), n, n);
  option($('prog-pty'), '', T.unchanged);
  T.pty_items.forEach((caption, n) => option($('prog-pty'), n, `${n} · ${caption}`));
  for (const id of ['prog-tp', 'prog-ta']) {
    option($(id), '', T.unchanged);
    option($(id), 'on', T.on);
    option($(id), 'off', T.off);
  }
  for (const id of ['prog-ps', 'prog-rt', 'prog-text']) $(id).placeholder = T.unchanged;
  document.querySelectorAll('input.clock').forEach((e) => { e.title = T.clock_tip; });
  $('msg-hours').addEventListener('change', showMessageHours);
  $('msg-add').addEventListener('click', () => editMessage());
  $('prog-add').addEventListener('click', () => editProgramme());
  $('sched-rt-fixed').addEventListener('change', () => {
    sched.lists.rt_fixed = $('sched-rt-fixed').checked;
    changed();
  });
  $('sched-save').addEventListener('click', saveSchedule);
  $('sched-discard').addEventListener('click', () => {
    sched.dirty = false;
    sched.bad = null;
    sched.lists = structuredClone(sched.saved);
    renderSchedule();
  });
}

// --- session and updates ------------------------------------------------------------

function listen() {
  if (events) events.close();
  events = new EventSource('/api/v1/events');
  events.addEventListener('status', (e) => render(JSON.parse(e.data)));
  events.addEventListener('error', () => {
    $('offline').hidden = false;
    // A stream the server ended for good (a session that ended) is not retried by the
    // browser: ask again who we are.
    if (events.readyState === EventSource.CLOSED) setTimeout(start, 2000);
  });
}

function showLogin() {
  $('app').hidden = true;
  $('logout').hidden = true;
  set('user', '');
  $('login').hidden = false;
  $('login-user').focus();
}

function showApp(session) {
  $('login').hidden = true;
  $('app').hidden = false;
  $('logout').hidden = !session.login_required;
  set('user', session.login_required ? fill(T.signed_in, session.user) : T.local_only);
  listen();
}

async function start() {
  const reply = await api('GET', '/api/v1/session');
  if (reply.status === 200) {
    csrf = reply.data.csrf;
    showApp(reply.data);
  } else if (reply.status === 401) {
    showLogin();
  } else {
    $('offline').hidden = false;
    setTimeout(start, 3000);
  }
}

applyTexts();
buildLists();
buildSchedule();
wireForms();
document.querySelectorAll('input[name=mode], #text-scroll').forEach((e) => e.addEventListener('change', showTextMode));
setInterval(tick, 1000);
start();
