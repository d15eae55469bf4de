// The web build in a real browser: Debian's Chromium, headless, with software WebGL2 (SwiftShader),
// driven over its DevTools protocol (cdp.mjs) and served from 127.0.0.1. It waits only on states the
// page exposes (window.game), each with a generous limit and a message naming what did not come.
// It serves a copy of the build, so that it can stop the server (offline play) and publish the copy
// again as a new build; the copy and the browser's profile are removed at the end.
//   node browser-test.mjs BUILD_FOLDER [SCREENSHOT.png [PHONE.png]]
// Prints the build's sizes and the time to the first frame, one line per check and "N passed, N failed";
// the exit status is non-zero when a check failed. The server and browser it starts are stopped by
// their own process ids.
import { spawn, execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { Browser } from './cdp.mjs';
import { decodePng, encodePng } from './png.mjs';

const [buildArg, screenshotArg, phoneShotArg] = process.argv.slice(2);
if (!buildArg) {
  console.error('usage: node browser-test.mjs BUILD_FOLDER [SCREENSHOT.png [PHONE.png]]');
  process.exit(2);
}
const build = resolve(buildArg);
const here = dirname(fileURLToPath(import.meta.url));

// A phone held upright: 360 x 640 points at two pixels a point.
const viewport = { width: 360, height: 640, deviceScaleFactor: 2 };
const scale = viewport.deviceScaleFactor;
// A phone of today: 390 x 844 points at three pixels a point, with a notch above and a home bar below.
const phone = { width: 390, height: 844, deviceScaleFactor: 3 };
const phoneInsets = { top: 47, bottom: 34 };
// What the page holds of a build, as web/publish.mjs writes it.
const published = ['runner.html', 'runner.js', 'runner.wasm', 'runner.data', 'runner.webmanifest', 'sw.js', 'icons'];

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH under this name
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps --web installs it; CHROMIUM names another)');
}

function kill(pid) {
  if (!pid) return;
  try {
    process.kill(pid, 'SIGKILL');
  } catch {
    // gone already
  }
}

// Starts the static server on `folder` at `port` (0: a free one); resolves to its process and base
// address. A port just given up may be held a moment longer, so a taken one is tried again.
async function startServer(folder, port = 0) {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await new Promise((resolvePromise, reject) => {
        const server = spawn(process.execPath, [join(here, 'serve.mjs'), folder, String(port)], { stdio: ['ignore', 'pipe', 'pipe'] });
        const timer = setTimeout(() => reject(new Error('the server did not say its address within 30 s')), 30000);
        let text = '';
        let errors = '';
        server.stderr.on('data', (chunk) => { errors += chunk; });
        server.stdout.on('data', (chunk) => {
          text += chunk;
          const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
          if (match) {
            clearTimeout(timer);
            resolvePromise({ server, base: match[1], port: Number(/:(\d+)\//.exec(match[1])[1]) });
          }
        });
        server.on('exit', (code) => {
          clearTimeout(timer);
          reject(new Error(`the server ended at once (exit ${code}): ${errors.trim().split('\n').pop()}`));
        });
      });
    } catch (error) {
      if (attempt >= 20 || !/EADDRINUSE/.test(error.message)) throw error;
      await new Promise((r) => setTimeout(r, 250));
    }
  }
}

// Stops a server and waits until it has gone, so that its port is free.
function stopServer(server) {
  if (!server || server.exitCode !== null) return Promise.resolve();
  const gone = new Promise((resolvePromise) => server.once('exit', resolvePromise));
  kill(server.pid);
  return gone;
}

// Polls `read` in the page until `done(value)` holds; on timeout the error names `what` and the last value.
// An uncaught error in the page ends the wait at once: the game has stopped, and nothing more will come.
async function waitFor(page, what, read, done, seconds) {
  const deadline = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    const crash = page.problems.find((problem) => problem.startsWith('page error:'));
    if (crash) throw new Error(`the page failed while waiting for ${what}: ${crash}`);
    try {
      last = await page.evaluate(read);
      if (done(last)) return last;
    } catch (error) {
      last = `(${error.message.split('\n')[0]})`;
    }
    if (Date.now() > deadline)
      throw new Error(`timed out after ${seconds} s waiting for ${what}; last seen: ${JSON.stringify(last)}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

const between = (from, to, t) => ({ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t });

const state = () => (window.game ? window.game.state() : { running: false });
const pause = (seconds) => new Promise((r) => setTimeout(r, seconds * 1000));

const results = [];
async function check(name, body) {
  const started = Date.now();
  const took = () => `(${((Date.now() - started) / 1000).toFixed(1)} s)`;
  try {
    await body();
    results.push(true);
    console.log(`ok    ${name} ${took()}`);
    return true;
  } catch (error) {
    results.push(false);
    console.log(`FAIL  ${name} ${took()}\n      ${error.message}`);
    return false;
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}

function sizes() {
  for (const file of ['runner.wasm', 'runner.js', 'runner.data']) {
    const bytes = readFileSync(join(build, file));
    const kb = (n) => `${(n / 1024).toFixed(0)} KB`;
    console.log(`size  ${file}: ${kb(bytes.length)} raw, ${kb(gzipSync(bytes, { level: 9 }).length)} gzip -9`);
  }
}

// Mean colour of a box of the picture, in 0..255.
function meanColour(png, x0, y0, x1, y1) {
  const sum = [0, 0, 0];
  let n = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x) {
      const at = (y * png.width + x) * png.channels;
      for (let c = 0; c < 3; ++c) sum[c] += png.pixels[at + c];
      ++n;
    }
  return sum.map((v) => v / n);
}

// Where the camera shows the runner (the middle of its body), in screen pixels from the lower left,
// with the frame it was read in; null until the runner is shown.
const runnerPoint = () => {
  const point = window.game.screenPoint('Player');
  return point && { ...point, frame: window.game.state().frames };
};

// True once the runner's place on the screen has kept within a pixel over five frames in a row, so
// what moves it has come to rest; reads within one frame count once, however slowly frames come.
function steady() {
  const seen = [];
  return (point) => {
    if (!point) return false;
    if (seen.length && seen[seen.length - 1].frame === point.frame) return false;
    seen.push(point);
    if (seen.length > 5) seen.shift();
    return seen.length === 5 && seen.every((p) => Math.abs(p.x - point.x) <= 1 && Math.abs(p.y - point.y) <= 1);
  };
}

// The runner's body in a picture: a box about as wide as the runner's body around the point it is
// moved by, which the camera shows at the body's middle; in pixels from the top left. The box keeps
// off the scale it carries, which tilts, and the hint drawn under its feet, which goes.
function runnerBox(png, at) {
  const x = Math.round(at.x);
  const y = Math.round(png.height - at.y);
  const half = Math.round(png.width * 0.04);
  return { x0: x - half, x1: x + half, y0: y - Math.round(png.height * 0.06), y1: y + Math.round(png.height * 0.05) };
}

// Mean absolute difference of colour between `box` of `before` and the same box moved by dx, dy in
// `after`, over every second pixel; Infinity when the moved box leaves the picture.
function boxDifference(before, after, box, dx, dy) {
  if (box.x0 + dx < 0 || box.x1 + dx > after.width || box.y0 + dy < 0 || box.y1 + dy > after.height) return Infinity;
  if (box.x0 < 0 || box.x1 > before.width || box.y0 < 0 || box.y1 > before.height) return Infinity;
  let sum = 0;
  let n = 0;
  for (let y = box.y0; y < box.y1; y += 2)
    for (let x = box.x0; x < box.x1; x += 2) {
      const a = (y * before.width + x) * before.channels;
      const b = ((y + dy) * after.width + x + dx) * after.channels;
      for (let c = 0; c < 3; ++c) sum += Math.abs(before.pixels[a + c] - after.pixels[b + c]);
      ++n;
    }
  return sum / n;
}

// Where the part of `before` inside `box` is found again in `after`: the shift (dx across, dy down)
// that matches it best, searched over nearly half the picture's width each way (a full swerve moves
// the runner's picture about 40 % of it) and a little up and down; with how well it matches there, and how well the unmoved box does.
function pictureShift(before, after, box) {
  const across = Math.round(before.width * 0.45);
  const upDown = Math.round(before.height * 0.03);
  let best = { dx: 0, dy: 0, difference: Infinity };
  for (let dy = -upDown; dy <= upDown; dy += 4)
    for (let dx = -across; dx <= across; dx += 2) {
      const difference = boxDifference(before, after, box, dx, dy);
      if (difference < best.difference) best = { dx, dy, difference };
    }
  return { ...best, unmoved: boxDifference(before, after, box, 0, 0) };
}

// A tap of one finger at a point of the page, in CSS pixels.
async function tap(page, point) {
  await page.touch('touchStart', point);
  await page.touch('touchEnd');
}

// What the service worker keeps for offline play, as the page sees it: whether it is controlled, the
// game's caches, and the files (paths) of the cache of the build the page runs.
const offline = async () => {
  const keys = (await caches.keys()).filter((key) => key.startsWith('balance-runner-'));
  const mine = `balance-runner-${window.game.build}`;
  const files = keys.includes(mine) ? (await (await caches.open(mine)).keys()).map((r) => new URL(r.url).pathname.slice(1)).sort() : [];
  return { controlled: !!navigator.serviceWorker.controller, caches: keys, files, build: window.game.build };
};

// The files of the build in `folder` that the worker must keep: what publish.mjs listed in sw.js.
function buildFiles(folder) {
  const icons = readdirSync(join(folder, 'icons')).map((name) => `icons/${name}`);
  return ['runner.html', 'runner.js', 'runner.wasm', 'runner.data', 'runner.webmanifest', ...icons].sort();
}

// The phone's picture for the README: the screen edges its notch, rounded corners and home bar take
// are shaded, and a notch is drawn, so that the reader sees what the game kept clear of.
function phonePicture(png) {
  const { width, height, channels, pixels } = png;
  const top = phoneInsets.top * phone.deviceScaleFactor, bottom = phoneInsets.bottom * phone.deviceScaleFactor;
  const notch = { x0: width * 0.34, x1: width * 0.66, y0: 11 * phone.deviceScaleFactor, y1: 48 * phone.deviceScaleFactor };
  const radius = (notch.y1 - notch.y0) / 2;
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) {
      const at = (y * width + x) * channels;
      const cx = Math.min(Math.max(x, notch.x0 + radius), notch.x1 - radius);
      const inNotch = Math.hypot(x - cx, y - (notch.y0 + radius)) <= radius;
      const shade = inNotch ? 1 : y < top || y >= height - bottom ? 0.45 : 0;
      for (let c = 0; c < 3; ++c) pixels[at + c] = Math.round(pixels[at + c] * (1 - shade));
    }
  return encodePng(png);
}

async function run() {
  sizes();
  const profile = mkdtempSync(join(tmpdir(), 'br-browser-'));
  const site = mkdtempSync(join(tmpdir(), 'br-site-'));
  let server = null;
  let browser = null;
  const pages = [];
  try {
    for (const name of published) cpSync(join(build, name), join(site, name), { recursive: true });
    const started = await startServer(site);
    server = started.server;
    const port = started.port;
    const url = `${started.base}runner.html`;
    const args = [
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
      '--no-first-run', '--disable-features=Translate,MediaRouter', '--disable-dev-shm-usage',
      // As a phone's browser does: sound only after a gesture.
      '--autoplay-policy=user-gesture-required',
    ];
    // Chromium will not start as root with its sandbox; users are not root, so only then is it off.
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    args.push(`--user-data-dir=${profile}`);
    browser = await Browser.launch(chromiumPath(), args, 120);
    let page = await browser.newPage();
    pages.push(page);
    await page.setViewport(viewport);

    // The first visit loses its connection while the game's data comes down.
    let failing = true;
    page.onEvent('Fetch.requestPaused', ({ requestId }) => {
      const answer = failing ? page.send('Fetch.failRequest', { requestId, errorReason: 'InternetDisconnected' })
                             : page.send('Fetch.continueRequest', { requestId });
      answer.catch(() => {});
    });
    await page.send('Fetch.enable', { patterns: [{ urlPattern: '*runner.data*' }] });
    await page.goto(url);
    const retried = await check('a download that fails says so with a retry, and the retry loads the game', async () => {
      const shown = await waitFor(page, 'the retry button', () => {
        const button = document.getElementById('retry');
        if (!button || button.hidden) return null;
        const box = button.getBoundingClientRect();
        return { status: document.getElementById('status').textContent, detail: document.getElementById('detail').textContent,
                 bar: !document.getElementById('bar').hidden, at: { x: box.left + box.width / 2, y: box.top + box.height / 2 } };
      }, (v) => v, 60);
      expect(/could not be downloaded/.test(shown.status), `the page says "${shown.status}"`);
      expect(!shown.bar, 'the progress bar still shows beside the retry');
      expect(!(await page.evaluate(state)).running, 'the game started without its data');
      failing = false;
      await page.send('Fetch.disable');
      await tap(page, shown.at);
      await waitFor(page, 'the first frame after the retry', state, (s) => s.running && s.frames >= 1, 240);
    });
    if (!retried) throw new Error(`the game did not load, so nothing else was checked; the page said: ${page.problems.slice(0, 5).join(' | ')}`);
    // What the lost connection wrote to the console was expected.
    page.problems.length = 0;

    let shown = null;
    const gameStarted = await check('the game starts in WebGL2 and draws frames', async () => {
      const first = await waitFor(page, 'the first frame', state, (s) => s.running && s.frames >= 1, 240);
      const later = await waitFor(page, 'ten more frames', state, (s) => s.frames >= first.frames + 10, 240);
      console.log(`time  first frame ${Math.round(later.firstFrameAt)} ms after the page began loading`);
      const gl = await page.evaluate(() => {
        const context = document.getElementById('canvas').getContext('webgl2');
        return context ? context.getParameter(context.VERSION) : 'none';
      });
      expect(/WebGL 2/.test(gl), `the canvas has no WebGL2 context (${gl})`);
      expect(later.scenes.includes('ManagerScene'), `ManagerScene is not loaded: ${later.scenes.join(', ')}`);
      expect(!(await page.evaluate(() => document.getElementById('loading'))), 'the loading screen still covers the game');
    });
    if (!gameStarted) throw new Error(`the game did not start, so nothing else was checked; the page said: ${page.problems.slice(0, 5).join(' | ')}`);

    await check('the canvas fills the portrait viewport in device pixels', async () => {
      const s = await page.evaluate(state);
      const box = await page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const rect = canvas.getBoundingClientRect();
        return { left: rect.left, top: rect.top, width: rect.width, height: rect.height, pixels: [canvas.width, canvas.height] };
      });
      expect(box.left === 0 && box.top === 0 && box.width === viewport.width && box.height === viewport.height,
        `the canvas covers ${JSON.stringify(box)}, not the ${viewport.width} x ${viewport.height} viewport`);
      expect(box.pixels[0] === viewport.width * scale && box.pixels[1] === viewport.height * scale,
        `the canvas has ${box.pixels.join(' x ')} pixels, not ${viewport.width * scale} x ${viewport.height * scale}`);
      expect(s.width === box.pixels[0] && s.height === box.pixels[1],
        `the game draws at ${s.width} x ${s.height}, the canvas has ${box.pixels.join(' x ')}`);
      expect(JSON.stringify(s.safeArea) === JSON.stringify([0, 0, s.width, s.height]),
        `with no notch the safe area is ${s.safeArea}, not the whole screen`);
    });

    await check('the screenshot shows a drawn scene', async () => {
      shown = await page.screenshot();
      const png = decodePng(shown);
      expect(png.width === viewport.width * scale && png.height === viewport.height * scale,
        `the screenshot is ${png.width} x ${png.height} pixels`);
      // The page behind the canvas is black: a canvas that drew nothing, or lost its context, shows that.
      let dark = 0;
      const colours = new Set();
      const step = png.channels * 7;
      for (let i = 0; i < png.pixels.length; i += step) {
        const [r, g, b] = [png.pixels[i], png.pixels[i + 1], png.pixels[i + 2]];
        if (r + g + b < 60) ++dark;
        colours.add((r >> 4) * 256 + (g >> 4) * 16 + (b >> 4));
      }
      const samples = Math.ceil(png.pixels.length / step);
      expect(dark < samples / 4, `${Math.round((100 * dark) / samples)}% of the picture is black`);
      expect(colours.size > 40, `the picture has only ${colours.size} colours: nothing seems drawn`);
      const top = meanColour(png, 0, 0, png.width, Math.round(png.height * 0.05));
      expect(top.some((c) => c > 100), `the top of the picture is dark (rgb ${top.map(Math.round)}): no sky is drawn`);
      if (screenshotArg) writeFileSync(screenshotArg, shown);
    });

    // A drag with a finger to the right, then with the mouse (which the game takes as a finger of its
    // own) to the left. The first press starts the level. Each drag must reach the game as one finger
    // at the right place, and the runner must then be drawn further that way: in where the camera
    // shows it, and in the pictures themselves.
    const drags = [
      {
        kind: 'touch', way: 'right', from: { x: 90, y: 500 }, to: { x: 270, y: 460 },
        drag: async (from, to) => {
          await page.touch('touchStart', from);
          for (let step = 1; step <= 8; ++step) await page.touch('touchMove', between(from, to, step / 8));
          await page.touch('touchEnd');
        },
      },
      {
        kind: 'mouse', way: 'left', from: { x: 270, y: 500 }, to: { x: 90, y: 460 },
        drag: async (from, to) => {
          await page.mouse('mouseMoved', from, 0);
          await page.mouse('mousePressed', from, 1);
          for (let step = 1; step <= 8; ++step) await page.mouse('mouseMoved', between(from, to, step / 8), 1);
          await page.mouse('mouseReleased', to, 0);
        },
      },
    ];
    for (const { kind, way, from, to, drag } of drags) {
      await check(`a ${kind} drag to the ${way} reaches the game as one finger and the runner is drawn further ${way}`, async () => {
        const before = await page.evaluate(state);
        const start = await waitFor(page, 'the runner to stand still', runnerPoint, steady(), 60);
        const pictureBefore = decodePng(await page.screenshot());
        await drag(from, to);
        const after = await waitFor(page, `the ${kind} drag to end in the game`, state,
          (s) => s.touches.ended > before.touches.ended, 60);
        expect(after.touches.began === before.touches.began + 1, `${after.touches.began - before.touches.began} touches began, not 1`);
        expect(after.touches.moved > before.touches.moved, 'the finger never moved in the game');
        const expected = [to.x * scale, (viewport.height - to.y) * scale];
        const [x, y] = after.touches.last;
        expect(Math.abs(x - expected[0]) <= 2 && Math.abs(y - expected[1]) <= 2,
          `the finger ended at ${x}, ${y} in the game, not at ${expected.join(', ')}`);

        const end = await waitFor(page, 'the runner to come to rest after the drag', runnerPoint, steady(), 60);
        const pictureAfter = decodePng(await page.screenshot());
        const sign = way === 'right' ? 1 : -1;
        const moved = end.x - start.x;
        const least = pictureBefore.width * 0.05;
        expect(sign * moved >= least,
          `the camera shows the runner ${moved.toFixed(0)} px across after the drag, not ${least.toFixed(0)} px or more to the ${way}`);
        const seen = pictureShift(pictureBefore, pictureAfter, runnerBox(pictureBefore, start));
        console.log(`      the runner moved ${moved.toFixed(0)} px on the screen; its picture moved ${seen.dx} px across, ${seen.dy} down`);
        expect(Math.abs(seen.dx - moved) <= Math.max(16, 0.25 * Math.abs(moved)),
          `the runner's picture moved ${seen.dx} px across, but the camera shows the runner ${moved.toFixed(0)} px across`);
        expect(seen.difference < 0.6 * seen.unmoved,
          `the runner's picture matches where it was (difference ${seen.unmoved.toFixed(1)}) nearly as well as where it went (${seen.difference.toFixed(1)})`);
      });
    }

    await check('sound runs after the first gesture', async () => {
      await waitFor(page, 'the audio context to run', () => window.game.audio(), (a) => a === 'running', 30);
    });

    await check('the game follows the canvas when the viewport changes size', async () => {
      const larger = { ...viewport, width: 400, height: 720 };
      await page.setViewport(larger);
      const s = await waitFor(page, 'the game to draw at the new size', state,
        (s) => s.width === larger.width * scale && s.height === larger.height * scale, 60);
      expect(s.frames > 0, 'no frames');
    });

    await check('a phone turned sideways shows the whole game in an unstretched portrait column', async () => {
      const turned = { ...viewport, width: viewport.height, height: viewport.width };
      await page.setViewport(turned);
      const column = await waitFor(page, 'the game to draw in the turned screen', () => {
        const canvas = document.getElementById('canvas');
        const rect = canvas.getBoundingClientRect();
        const s = window.game.state();
        return { left: rect.left, width: rect.width, height: rect.height, pixels: [canvas.width, canvas.height], game: [s.width, s.height] };
      }, (c) => c.height === turned.height && c.game[0] === c.pixels[0] && c.game[1] === c.pixels[1], 60);
      expect(Math.abs(column.width / column.height - 9 / 16) < 0.01, `the column is ${column.width} x ${column.height} points, not 9:16`);
      expect(Math.abs(column.left - (turned.width - column.width) / 2) <= 1, `the column starts at ${column.left}, not in the middle`);
      expect(Math.abs(column.pixels[0] / column.pixels[1] - column.width / column.height) < 0.01,
        `the canvas has ${column.pixels.join(' x ')} pixels for ${column.width} x ${column.height} points: the picture is stretched`);
      const png = decodePng(await page.screenshot());
      const side = meanColour(png, 0, 0, Math.round(png.width * 0.15), png.height);
      const middle = meanColour(png, Math.round(png.width * 0.45), 0, Math.round(png.width * 0.55), Math.round(png.height * 0.1));
      expect(side.every((c) => c < 8), `beside the column the page is rgb ${side.map(Math.round)}, not black`);
      expect(middle.some((c) => c > 100), `the column shows no sky (rgb ${middle.map(Math.round)})`);
      await page.setViewport(viewport);
      await waitFor(page, 'the game to draw at the first size again', state,
        (s) => s.width === viewport.width * scale && s.height === viewport.height * scale, 60);
    });

    await check('a preference survives a reload of the page', async () => {
      const value = 1000 + Math.floor(Math.random() * 100000);
      const saves = (await page.evaluate(() => window.game.storage())).saves;
      await page.evaluate((v) => window.game.setPref('BrowserTest.Value', v), value);
      await waitFor(page, 'the preference to reach IndexedDB', () => window.game.storage(),
        (s) => s.saves > saves && !s.pending, 60);
      await page.reload();
      await waitFor(page, 'the first frame after the reload', state, (s) => s.running && s.frames >= 1, 240);
      const read = await page.evaluate(() => window.game.pref('BrowserTest.Value', -1));
      expect(read === value, `after the reload the preference reads ${read}, not ${value}`);
      const storage = await page.evaluate(() => window.game.storage());
      expect(storage.error === '', `the storage reported: ${storage.error}`);
    });

    const firstBuild = await page.evaluate(() => window.game.build);
    await check('after one load the service worker keeps the whole build, and only it', async () => {
      const expected = buildFiles(site);
      const kept = await waitFor(page, 'the page to be served by a worker that holds the build', offline,
        (o) => o.controlled && o.files.length === expected.length, 120);
      expect(JSON.stringify(kept.files) === JSON.stringify(expected), `the cache holds ${kept.files.join(', ')}, not ${expected.join(', ')}`);
      expect(JSON.stringify(kept.caches) === JSON.stringify([`balance-runner-${firstBuild}`]), `the game's caches are ${kept.caches.join(', ')}`);
    });

    // The phone: its notch and home bar are known to the game from its first frame on, so it starts again.
    await page.setViewport(phone);
    await page.setSafeAreaInsets(phoneInsets);
    await page.reload();
    const onPhone = await check('on a phone with a notch and a home bar, the buttons a player sees lie inside the safe area', async () => {
      const s = await waitFor(page, 'the game to draw on the phone', state,
        (s) => s.running && s.frames >= 5 && s.width === phone.width * phone.deviceScaleFactor, 240);
      const [width, height] = [s.width, s.height];
      const top = phoneInsets.top * phone.deviceScaleFactor, bottom = phoneInsets.bottom * phone.deviceScaleFactor;
      expect(JSON.stringify(s.safeArea) === JSON.stringify([0, bottom, width, height - top - bottom]),
        `the safe area is ${s.safeArea}, not [0, ${bottom}, ${width}, ${height - top - bottom}]`);
      const [sx, sy, sw, sh] = s.safeArea;
      const seen = (await page.evaluate(() => window.game.buttons())).filter((b) => b.alpha > 0.01);
      expect(seen.length > 0, 'no button can be seen');
      for (const { name, rect: [x, y, w, h] } of seen)
        expect(x >= sx - 1 && y >= sy - 1 && x + w <= sx + sw + 1 && y + h <= sy + sh + 1,
          `${name} lies at ${[x, y, w, h].map(Math.round)}, outside the safe area ${s.safeArea}`);
      console.log(`      ${seen.map((b) => `${b.name} at ${b.rect.map(Math.round)}`).join('; ')}`);
      if (phoneShotArg) writeFileSync(phoneShotArg, phonePicture(decodePng(await page.screenshot())));
    });

    // Mid-level on the phone: the page goes out of sight (the player goes to the home screen) and back.
    await check('hiding the page mid-level pauses the game, stops its sound and saves at once; showing it resumes', async () => {
      expect(onPhone, 'the phone did not start');
      await tap(page, { x: phone.width / 2, y: phone.height * 0.7 });
      await waitFor(page, 'the sound to run after the tap', () => window.game.audio(), (a) => a === 'running', 30);
      const running = await page.evaluate(state);
      await waitFor(page, 'the level to run', state, (s) => s.gameTime > running.gameTime + 0.5 && s.timeScale === 1, 60);
      const value = 1000 + Math.floor(Math.random() * 100000);
      const set = await page.evaluate((v) => { window.game.setPref('BrowserTest.Hidden', v); return window.game.storage(); }, value);
      // Saved after its frame already: what hiding saves comes after that.
      const before = await waitFor(page, 'the preference to be saved', () => window.game.storage(), (s) => s.saves > set.saves && !s.pending, 30);
      await page.setWindowState('minimized');
      const hidden = await waitFor(page, 'the page to be hidden, silent and its store saved', () => ({
        visibility: document.visibilityState, game: window.game.state(), audio: window.game.audio(), storage: window.game.storage() }),
      (h) => h.visibility === 'hidden' && h.storage.saves > before.saves && !h.storage.pending && h.audio !== 'running', 30);
      expect(hidden.game.background && hidden.game.timeScale === 0, `hidden, the game is ${JSON.stringify({ background: hidden.game.background, timeScale: hidden.game.timeScale })}`);
      expect(hidden.storage.error === '', `the storage reported: ${hidden.storage.error}`);
      await pause(1);
      const still = await page.evaluate(state);
      expect(still.gameTime === hidden.game.gameTime, `${still.gameTime - hidden.game.gameTime} s of game time passed while hidden`);

      await page.setWindowState('normal');
      const back = await waitFor(page, 'the game to run at full speed again', state,
        (s) => !s.background && s.timeScale === 1 && s.frames > still.frames + 10, 60);
      expect(back.gameTime > still.gameTime, 'no game time passed after the page came back');
      expect(JSON.stringify(back.scenes) === JSON.stringify(still.scenes), `the scenes went from ${still.scenes} to ${back.scenes}: the level did not go on`);
      await waitFor(page, 'the sound to run again', () => window.game.audio(), (a) => a === 'running', 30);
      const read = await page.evaluate(() => window.game.pref('BrowserTest.Hidden', -1));
      expect(read === value, `the preference reads ${read}, not ${value}`);
    });

    await check('a page closed while hidden has lost nothing it stored', async () => {
      const value = 1000 + Math.floor(Math.random() * 100000);
      const before = await page.evaluate((v) => { window.game.setPref('BrowserTest.Closed', v); return window.game.storage(); }, value);
      await page.setWindowState('minimized');
      await waitFor(page, 'the hidden page to save', () => ({ visibility: document.visibilityState, storage: window.game.storage() }),
        (h) => h.visibility === 'hidden' && h.storage.saves > before.saves && !h.storage.pending, 30);
      await page.close();
      page = await browser.newPage();
      pages.push(page);
      await page.setWindowState('normal');
      await page.setViewport(viewport);
      await page.goto(url);
      await waitFor(page, 'the first frame in a new tab', state, (s) => s.running && s.frames >= 1, 240);
      const read = await page.evaluate(() => window.game.pref('BrowserTest.Closed', -1));
      expect(read === value, `in a new tab the preference reads ${read}, not ${value}`);
    });

    await check('with the server gone, a reload plays the game from the service worker', async () => {
      await stopServer(server);
      server = null;
      await page.reload();
      const s = await waitFor(page, 'frames with no server', state, (s) => s.running && s.frames >= 10, 240);
      expect(s.scenes.includes('ManagerScene'), `ManagerScene is not loaded: ${s.scenes.join(', ')}`);
      const o = await page.evaluate(offline);
      expect(o.controlled && o.build === firstBuild, `offline the page runs build ${o.build}${o.controlled ? '' : ', unserved by the worker'}`);
      const reached = await page.evaluate(() => fetch('no-such-file').then(() => 'the server answered', () => 'no server'));
      expect(reached === 'no server', 'the server is still there: nothing was played offline');
      page.problems = page.problems.filter((problem) => !problem.includes('no-such-file'));
    });

    await check('a new build replaces the cached one whole, and the old build is dropped', async () => {
      appendFileSync(join(site, 'runner.js'), '\n// published again by the browser test\n');
      const said = execFileSync(process.execPath, [join(here, '..', 'publish.mjs'), site], { encoding: 'utf8' });
      const secondBuild = /build ([0-9a-f]+)/.exec(said)[1];
      expect(secondBuild !== firstBuild, 'publishing a changed file gave the same build');
      server = (await startServer(site, port)).server;
      await page.reload();
      await waitFor(page, 'the game to start again', state, (s) => s.running && s.frames >= 1, 240);
      // The page asked at its start whether there is a new build, but Chromium puts the new worker off
      // for as long as a page keeps it busy (a minute here, where the game is drawn in software): the
      // update is waited for on a page of the site that is idle, its manifest.
      await page.goto(`${started.base}runner.webmanifest`);
      await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r && r.update()));
      await waitFor(page, 'the new build to take over the cache', () => caches.keys(),
        (keys) => JSON.stringify(keys.filter((k) => k.startsWith('balance-runner-'))) === JSON.stringify([`balance-runner-${secondBuild}`]), 120);
      // The manifest is no page of ours: the browser looked for a site icon beside it.
      page.problems = page.problems.filter((problem) => !problem.includes('/favicon.ico'));
      await page.goto(url);
      await waitFor(page, 'the new build to start', state, (s) => s.running && s.frames >= 5, 240);
      const o = await page.evaluate(offline);
      expect(o.build === secondBuild, `after the update the page runs build ${o.build}, not ${secondBuild}`);
      expect(JSON.stringify(o.files) === JSON.stringify(buildFiles(site)), `the new cache holds ${o.files.join(', ')}`);
      const script = await page.evaluate((id) => fetch(`runner.js?build=${id}`).then((r) => r.text()), secondBuild);
      expect(script.includes('published again by the browser test'), 'the worker serves the old runner.js');
      const old = await page.evaluate((id) => fetch(`runner.wasm?build=${id}`).then((r) => r.status), firstBuild);
      expect(old === 410, `a file of the old build is answered with ${old}, not refused (410)`);
      page.problems = page.problems.filter((problem) => !problem.includes(`build=${firstBuild}`));
    });

    await check('the page logged no error', async () => {
      const problems = pages.flatMap((p) => p.problems);
      expect(problems.length === 0, problems.slice(0, 5).join('\n      '));
    });
  } finally {
    if (browser) {
      await browser.close();
      kill(browser.pid);
    }
    await stopServer(server);
    rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
    rmSync(site, { recursive: true, force: true });
  }
}

try {
  await run();
} catch (error) {
  results.push(false);
  console.log(`FAIL  the browser test could not run: ${error.message}`);
}
const passed = results.filter((r) => r).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(results.length - passed === 0 && passed > 0 ? 0 : 1);
