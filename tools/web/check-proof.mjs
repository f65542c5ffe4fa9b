// Checks the proof page (tools/web/proof) in headless Chromium: it loads, its
// canvas shows the frame and the text, a second thread wakes the window's,
// a click and a key reach the program, the click opens the sound, and Escape
// ends the program cleanly. Saves two screenshots; exits 1 on the first
// failure, saying what the page's console said.
//
//   node tools/web/check-proof.mjs SITE_FOLDER SCREENSHOT_FOLDER
import { spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, Page, countColours, decodePng } from './chromium.mjs';

const [site, shots] = process.argv.slice(2);
if (!site || !shots) {
  console.error('usage: node check-proof.mjs SITE_FOLDER SCREENSHOT_FOLDER');
  process.exit(2);
}
mkdirSync(shots, { recursive: true });

// Debian's python3 serves the folder on a free port and prints its address.
const server = spawn('/usr/bin/python3', [fileURLToPath(new URL('serve.py', import.meta.url)), site, '--port', '0'],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve, reject) => {
  let said = '';
  server.stdout.on('data', (chunk) => {
    said += chunk;
    const found = said.match(/http:\/\/\S+/);
    if (found) resolve(found[0]);
  });
  server.on('exit', () => reject(new Error('serve.py ended before serving')));
});

function expect(condition, what) {
  if (!condition) throw new Error(what);
}

// Pixels of text: the frame's colours never come near white, the text's do.
function whitePixels(png, box) {
  const { width, channels, pixels } = decodePng(png);
  let count = 0;
  for (let y = box.y; y < box.y + box.height; y++) {
    for (let x = box.x; x < box.x + box.width; x++) {
      const i = (y * width + x) * channels;
      if (pixels[i] > 235 && pixels[i + 1] > 235 && pixels[i + 2] > 235) count++;
    }
  }
  return count;
}

const browser = await Browser.launch();
let failed = false;
try {
  const start = Date.now();
  const page = await Page.open(browser, address);
  await page.waitForLine(/^proof: window open on a worker/);
  await page.waitForLine(/^proof: first frame drawn$/);
  const firstFrameMs = Date.now() - start;
  await page.waitForLine(/^proof: the worker woke the window thread$/);

  const canvas = await page.evaluate(`(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: Math.round(r.left), y: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height) };
  })()`);
  expect(canvas.width === 640 && canvas.height === 400, `the canvas is ${canvas.width} x ${canvas.height}`);
  const first = await page.screenshot();
  writeFileSync(join(shots, 'proof-first-frame.png'), first);
  const colours = countColours(first, canvas);
  const white = whitePixels(first, canvas);
  expect(colours > 5000, `the canvas shows only ${colours} colours`);
  expect(white > 500, `the canvas shows no text (${white} white pixels)`);

  await page.clickCanvas(320, 300);
  await page.waitForLine(/^proof: click 1 at 320,300$/);
  await page.waitForLine(/^proof: audio open, driver emscripten$/);
  await page.waitForLine(/^proof: audio callback runs on the browser's main thread$/);
  await page.key('a', 'KeyA', 65);
  await page.waitForLine(/^proof: key A$/);
  await new Promise((resolve) => setTimeout(resolve, 500));
  const after = await page.screenshot();
  writeFileSync(join(shots, 'proof-after-click.png'), after);
  expect(!after.equals(first), 'the canvas did not change after the click');

  await page.key('Escape', 'Escape', 27);
  await page.waitForLine(/^proof: end$/);
  const trouble = page.lines.filter((line) => /exception|uncaught|abort|worker error/i.test(line));
  expect(trouble.length === 0, `the console reported:\n${trouble.join('\n')}`);
  console.log(`web proof: first frame ${firstFrameMs} ms after the page was asked for, ${colours} colours, ${white} pixels of text,` +
              ' click, key, sound and end seen');
} catch (error) {
  console.error(`web proof: ${error.message}`);
  failed = true;
} finally {
  await browser.close();
  server.kill();
}
process.exit(failed ? 1 : 0);
