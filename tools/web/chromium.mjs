// Drives Debian's Chromium, headless, through its DevTools protocol over a
// pipe: with --remote-debugging-pipe the browser reads commands on its file
// descriptor 3 and writes replies and events on its descriptor 4, each a JSON
// text ended by a NUL. Nothing is downloaded: no browser, no npm package.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { inflateSync } from 'node:zlib';

export class Browser {
  // A new headless browser with a profile of its own, removed by close().
  static async launch({ executable = '/usr/bin/chromium', width = 900, height = 640 } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'zorpwack-chromium-'));
    const child = spawn(executable, [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-dev-shm-usage', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
      '--remote-debugging-pipe', 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    const browser = new Browser(child, profile);
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = false;
    let buffer = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      let end;
      while ((end = buffer.indexOf(0)) >= 0) {
        this.dispatch(JSON.parse(buffer.subarray(0, end).toString('utf8')));
        buffer = buffer.subarray(end + 1);
      }
    });
    // The browser's own complaints, kept for a failure's report.
    child.stderr.on('data', (chunk) => { this.stderr = (this.stderr + chunk).slice(-8000); });
    child.on('exit', () => {
      this.exited = true;
      for (const { reject } of this.pending.values()) reject(new Error(`chromium ended:\n${this.stderr}`));
      this.pending.clear();
    });
  }

  dispatch(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (!waiting) return;
      if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
      else waiting.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  // One command; to a page when sessionId is given.
  send(method, params = {}, sessionId = undefined) {
    if (this.exited) return Promise.reject(new Error(`chromium ended:\n${this.stderr}`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    this.child.stdio[3].write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { method, resolve, reject }));
  }

  async close() {
    if (!this.exited) {
      const ended = new Promise((resolve) => this.child.once('exit', resolve));
      this.send('Browser.close').catch(() => {});
      const timer = setTimeout(() => this.child.kill('SIGKILL'), 5000);
      await ended;
      clearTimeout(timer);
    }
    rmSync(this.profile, { recursive: true, force: true });
  }
}

export class Page {
  // A new tab showing url, its console collected from the start; `script`
  // runs in the page before any of its own.
  static async open(browser, url, { script } = {}) {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(browser, sessionId);
    await page.send('Runtime.enable');
    await page.send('Log.enable');
    await page.send('Page.enable');
    if (script) await page.send('Page.addScriptToEvaluateOnNewDocument', { source: script });
    const loaded = page.waitForEvent('Page.loadEventFired');
    await page.send('Page.navigate', { url });
    await loaded;
    return page;
  }

  constructor(browser, sessionId) {
    this.browser = browser;
    this.sessionId = sessionId;
    // Console lines, exceptions and the browser's own messages, in order.
    this.lines = [];
    this.waiters = [];
    browser.listeners.push((message) => {
      if (message.sessionId !== sessionId) return;
      const p = message.params;
      if (message.method === 'Runtime.consoleAPICalled') {
        this.addLine(p.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' '));
      } else if (message.method === 'Runtime.exceptionThrown') {
        this.addLine(`exception: ${p.exceptionDetails.exception?.description || p.exceptionDetails.text}`);
      } else if (message.method === 'Log.entryAdded') {
        this.addLine(`${p.entry.source} ${p.entry.level}: ${p.entry.text}`);
      }
      for (const waiter of [...this.waiters]) waiter(message);
    });
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  addLine(line) {
    this.lines.push(line);
    for (const waiter of [...this.waiters]) waiter(null);
  }

  // Resolves with the first event of that name; rejects after timeoutMs.
  waitForEvent(method, timeoutMs = 30000) {
    return this.waitFor((message) => message?.method === method, `the event ${method}`, timeoutMs);
  }

  // Resolves with the first console line, from the start, that matches.
  waitForLine(pattern, timeoutMs = 30000) {
    const find = () => this.lines.find((line) => pattern.test(line));
    return this.waitFor(find, `a console line matching ${pattern}`, timeoutMs);
  }

  waitFor(test, what, timeoutMs) {
    return new Promise((resolve, reject) => {
      const early = test(null);
      if (early) return resolve(early);
      const waiter = (message) => {
        const found = test(message);
        if (!found) return;
        clearTimeout(timer);
        this.waiters = this.waiters.filter((w) => w !== waiter);
        resolve(found === true ? message : found);
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== waiter);
        reject(new Error(`no ${what} within ${timeoutMs} ms; the console said:\n${this.lines.join('\n')}`));
      }, timeoutMs);
      this.waiters.push(waiter);
    });
  }

  // The value of a JavaScript expression in the page, once it has settled
  // if it is a promise.
  async evaluate(expression) {
    const { result, exceptionDetails } =
      await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.text}`);
    return result.value;
  }

  // The page as a PNG.
  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // A press and release of the left button at (x, y) of the page.
  async click(x, y) {
    const at = { x, y, button: 'left', clickCount: 1 };
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...at });
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...at });
  }

  // Where (x, y) of the canvas, in its own pixels, is on the page, whatever
  // size the page shows it at.
  async onCanvas(x, y, selector = '#canvas') {
    const box = await this.evaluate(`(() => {
      const c = document.querySelector(${JSON.stringify(selector)});
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, scaleX: r.width / c.width, scaleY: r.height / c.height };
    })()`);
    return { x: box.left + (x + 0.5) * box.scaleX, y: box.top + (y + 0.5) * box.scaleY };
  }

  // The pointer moved to (x, y) of the canvas.
  async pointCanvas(x, y, selector = '#canvas') {
    const at = await this.onCanvas(x, y, selector);
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', ...at });
  }

  // A click at (x, y) of the canvas.
  async clickCanvas(x, y, selector = '#canvas') {
    const at = await this.onCanvas(x, y, selector);
    await this.click(at.x, at.y);
  }

  // A press and release of a key, named as KeyboardEvent.key and .code name
  // it, with its Windows key code (which Chromium's keyboard events carry),
  // with the modifier keys `modifiers` held (1 Alt, 2 Ctrl, 8 Shift): they
  // go down before it and up after it, as a player's do.
  async key(key, code, keyCode, modifiers = 0) {
    const held = [[1, 'Alt', 'AltLeft', 18], [2, 'Control', 'ControlLeft', 17], [8, 'Shift', 'ShiftLeft', 16]]
      .filter(([bit]) => modifiers & bit);
    const send = (type, k, c, kc, extra = {}) => this.send('Input.dispatchKeyEvent', {
      type, key: k, code: c, modifiers, windowsVirtualKeyCode: kc, nativeVirtualKeyCode: kc, ...extra,
    });
    for (const [, k, c, kc] of held) await send('rawKeyDown', k, c, kc);
    await send('rawKeyDown', key, code, keyCode);
    // Typed text, which a held Ctrl or Alt makes a shortcut instead.
    if (key.length === 1 && !(modifiers & 3)) await send('char', key, code, keyCode, { text: key });
    await send('keyUp', key, code, keyCode);
    for (const [, k, c, kc] of held.reverse()) await send('keyUp', k, c, kc);
  }
}

// How many distinct colours a PNG (8-bit RGB or RGBA, as Chromium writes
// them) holds, within an optional rectangle {x, y, width, height}.
export function countColours(png, area = undefined) {
  const { width, height, channels, pixels } = decodePng(png);
  const box = area || { x: 0, y: 0, width, height };
  const seen = new Set();
  for (let y = box.y; y < Math.min(height, box.y + box.height); y++) {
    for (let x = box.x; x < Math.min(width, box.x + box.width); x++) {
      const i = (y * width + x) * channels;
      seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    }
  }
  return seen.size;
}

// A PNG's pixels, rows of width * channels bytes.
export function decodePng(png) {
  let offset = 8;
  let header;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') header = body;
    else if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const width = header.readUInt32BE(0);
  const height = header.readUInt32BE(4);
  const channels = { 2: 3, 6: 4 }[header[9]];
  if (header[8] !== 8 || !channels || header[12] !== 0) throw new Error('countColours: not an 8-bit RGB(A) PNG');
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      const predictor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][filter];
      pixels[y * stride + i] = (line[i] + predictor) & 0xff;
    }
  }
  return { width, height, channels, pixels };
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}
