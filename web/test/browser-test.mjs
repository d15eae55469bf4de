// The web build in a real browser: Debian's Chromium, headless, with software WebGL2 (SwiftShader),
// driven over its DevTools protocol (cdp.mjs) and served from 127.0.0.1. It waits only on states the
// page exposes (window.game), each with a generous limit and a message naming what did not come.
//   node browser-test.mjs BUILD_FOLDER [SCREENSHOT.png]
// Prints the build's sizes and the time to the first frame, one line per check and "N passed, N failed";
// the exit status is non-zero when a check failed. The server and browser it starts are stopped by
// their own process ids.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { Browser } from './cdp.mjs';
import { decodePng } from './png.mjs';

const [buildArg, screenshotArg] = process.argv.slice(2);
if (!buildArg) {
  console.error('usage: node browser-test.mjs BUILD_FOLDER [SCREENSHOT.png]');
  process.exit(2);
}
const build = resolve(buildArg);
const here = dirname(fileURLToPath(import.meta.url));

// A phone held upright: 360 x 640 points at two pixels a point.
const viewport = { width: 360, height: 640, deviceScaleFactor: 2 };
const scale = viewport.deviceScaleFactor;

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

// Starts the static server on a free port; resolves to its process and base address.
function startServer() {
  return new Promise((resolvePromise, reject) => {
    const server = spawn(process.execPath, [join(here, 'serve.mjs'), build, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    const timer = setTimeout(() => reject(new Error('the server did not say its address within 30 s')), 30000);
    let text = '';
    server.stdout.on('data', (chunk) => {
      text += chunk;
      const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(text);
      if (match) {
        clearTimeout(timer);
        resolvePromise({ server, base: match[1] });
      }
    });
    server.on('exit', (code) => reject(new Error(`the server ended at once (exit ${code})`)));
  });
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

const results = [];
async function check(name, body) {
  try {
    await body();
    results.push(true);
    console.log(`ok    ${name}`);
    return true;
  } catch (error) {
    results.push(false);
    console.log(`FAIL  ${name}\n      ${error.message}`);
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

async function run() {
  sizes();
  const profile = mkdtempSync(join(tmpdir(), 'br-browser-'));
  let server = null;
  let browser = null;
  try {
    const started = await startServer();
    server = started.server;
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
    const page = await browser.newPage();
    const problems = page.problems;
    await page.setViewport(viewport);

    await page.goto(url);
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
    });
    if (!gameStarted) throw new Error(`the game did not start, so nothing else was checked; the page said: ${problems.slice(0, 5).join(' | ')}`);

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

    await check('the page logged no error', async () => {
      expect(problems.length === 0, problems.slice(0, 5).join('\n      '));
    });
  } finally {
    if (browser) {
      await browser.close();
      kill(browser.pid);
    }
    kill(server && server.pid);
    rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 });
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
