// A small driver for Chromium over its DevTools protocol on a pipe (--remote-debugging-pipe): the
// browser reads commands on its fd 3 and writes replies and events on its fd 4, each message JSON
// ended by a NUL byte. It needs no package beyond Node.js and the browser itself.
import { spawn } from 'node:child_process';

export class Browser {
  // Starts `executable` headless with `args`; resolves once the protocol answers.
  static async launch(executable, args, seconds) {
    const child = spawn(executable, ['--headless', '--remote-debugging-pipe', ...args, 'about:blank'], {
      stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'],
    });
    const browser = new Browser(child);
    await browser.send('Browser.getVersion', {}, undefined, seconds);
    return browser;
  }

  constructor(child) {
    this.child = child;
    this.pid = child.pid;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.stderr = '';
    this.exited = null;
    let pending = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end = pending.indexOf(0); end >= 0; end = pending.indexOf(0)) {
        const message = JSON.parse(pending.subarray(0, end).toString('utf8'));
        pending = pending.subarray(end + 1);
        this.receive(message);
      }
    });
    child.stderr.on('data', (chunk) => {
      this.stderr = (this.stderr + chunk).slice(-4000);
    });
    child.on('exit', (code, signal) => {
      this.exited = `the browser ended (${signal || `exit ${code}`}): ${this.stderr.trim().split('\n').slice(-3).join(' | ')}`;
      for (const { reject } of this.waiting.values()) reject(new Error(this.exited));
      this.waiting.clear();
    });
    child.on('error', (error) => {
      this.exited = `the browser could not start: ${error.message}`;
    });
    child.stdio[3].on('error', () => {});
  }

  receive(message) {
    if (message.id !== undefined) {
      const call = this.waiting.get(message.id);
      if (!call) return;
      this.waiting.delete(message.id);
      clearTimeout(call.timer);
      if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
      else call.resolve(message.result);
      return;
    }
    for (const listener of this.listeners) listener(message);
  }

  // Sends one command (to a page's session when given); rejects after `seconds` without a reply.
  send(method, params = {}, sessionId = undefined, seconds = 120) {
    if (this.exited) return Promise.reject(new Error(this.exited));
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.waiting.delete(id);
        reject(new Error(`${method}: no reply from the browser within ${seconds} s`));
      }, seconds * 1000);
      this.waiting.set(id, { method, resolve, reject, timer });
      const message = { id, method, params };
      if (sessionId) message.sessionId = sessionId;
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  on(listener) {
    this.listeners.push(listener);
  }

  // A new tab, attached, with its page, runtime and log events on.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    await Promise.all(['Page.enable', 'Runtime.enable', 'Log.enable'].map((method) => page.send(method)));
    return page;
  }

  // Asks the browser to close and waits up to `seconds` for its process to end; the caller still ends
  // the process by its id should it stay.
  async close(seconds = 10) {
    if (this.exited) return;
    const ended = new Promise((resolve) => this.child.once('exit', resolve));
    await this.send('Browser.close', {}, undefined, seconds).catch(() => {});
    await Promise.race([ended, new Promise((resolve) => setTimeout(resolve, seconds * 1000))]);
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.problems = [];
    this.loaded = 0;
    browser.on((message) => {
      if (message.sessionId !== sessionId) return;
      const { method, params } = message;
      if (method === 'Page.loadEventFired') ++this.loaded;
      if (method === 'Runtime.exceptionThrown') {
        const details = params.exceptionDetails;
        this.problems.push(`page error: ${(details.exception && details.exception.description) || details.text}`);
      }
      if (method === 'Runtime.consoleAPICalled') {
        const text = params.args.map((arg) => (arg.value !== undefined ? String(arg.value) : arg.description || '')).join(' ');
        if (params.type === 'error' || /\berror\b/i.test(text)) this.problems.push(text);
      }
      if (method === 'Log.entryAdded' && params.entry.level === 'error')
        this.problems.push(`${params.entry.text} (${params.entry.url || 'no address'})`);
    });
  }

  send(method, params = {}, seconds = 120) {
    return this.browser.send(method, params, this.sessionId, seconds);
  }

  // A phone's screen: CSS size, device pixels per CSS pixel, and touch.
  async setViewport({ width, height, deviceScaleFactor }) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile: true });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }

  // A phone's screen edges that its notch, rounded corners and home bar cover, in CSS pixels: what
  // env(safe-area-inset-*) reads in the page.
  setSafeAreaInsets({ top = 0, right = 0, bottom = 0, left = 0 }) {
    return this.send('Emulation.setSafeAreaInsetsOverride', { insets: { top, right, bottom, left } });
  }

  // Minimises or restores the page's window: a minimised page is out of sight, as a phone's page is
  // when its player goes to the home screen.
  async setWindowState(windowState) {
    const { windowId } = await this.browser.send('Browser.getWindowForTarget', { targetId: this.targetId });
    await this.browser.send('Browser.setWindowBounds', { windowId, bounds: { windowState } });
  }

  // Closes the tab, as a player swiping the page away does.
  close() {
    return this.browser.send('Target.closeTarget', { targetId: this.targetId });
  }

  // Calls `listener(params)` for each event of that name in this page.
  onEvent(method, listener) {
    this.browser.on((message) => {
      if (message.sessionId === this.sessionId && message.method === method) listener(message.params);
    });
  }

  async untilLoaded(start, seconds) {
    const before = this.loaded;
    await start();
    const deadline = Date.now() + seconds * 1000;
    while (this.loaded === before) {
      if (Date.now() > deadline) throw new Error(`the page did not finish loading within ${seconds} s`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  goto(url, seconds = 120) {
    return this.untilLoaded(async () => {
      const result = await this.send('Page.navigate', { url });
      if (result.errorText) throw new Error(`cannot open ${url}: ${result.errorText}`);
    }, seconds);
  }

  // As a player reloads: through the service worker, when the page has one.
  reload(seconds = 120) {
    return this.untilLoaded(() => this.send('Page.reload', {}), seconds);
  }

  // The value of `expression` (a function's source is called) in the page, as JSON would carry it.
  async evaluate(fn, ...args) {
    const expression = `(${fn})(...${JSON.stringify(args)})`;
    const reply = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (reply.exceptionDetails) {
      const details = reply.exceptionDetails;
      throw new Error((details.exception && details.exception.description) || details.text);
    }
    return reply.result.value;
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  touch(type, point) {
    return this.send('Input.dispatchTouchEvent', { type, touchPoints: point ? [{ x: point.x, y: point.y, id: 1 }] : [] });
  }

  mouse(type, point, buttons) {
    return this.send('Input.dispatchMouseEvent', {
      type, x: point.x, y: point.y, button: 'left', buttons, clickCount: type === 'mouseMoved' ? 0 : 1,
    });
  }
}
