// Vexa RDS remote page: the program's state, pushed by the server (Server-Sent Events),
// and the changes the window's two tabs make, each confirmed first.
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

function confirmChange() {
  const dialog = $('confirm');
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
wireForms();
document.querySelectorAll('input[name=mode], #text-scroll').forEach((e) => e.addEventListener('change', showTextMode));
setInterval(tick, 1000);
start();
