// Plays the site's game (build-web/site) in headless Chromium and checks what
// the player sees, in one of two parts:
//  - page: it loads and shows the playfield (a screenshot with many
//    colours), the zorps move, the explosive charge (key 3, then a click
//    on the playfield) puts a number in the SHOTS box and the click starts
//    the sound, the pointer is the crosshair there; New Game asks first,
//    the about box and the hall of fame open from the menu, each drawn
//    over the playfield and answered with the keyboard; P pauses, and so
//    does the page losing the keyboard; 0 mutes, which the title shows and
//    the next visit keeps; F11 takes the whole screen and Escape gives it
//    back; Escape quits, and the page says the game has ended; and a
//    browser that lacks what the game needs gets a page that says so;
//  - demos: ?play=half-game prints the summary line recorded in
//    tests/demos/ on the console, digest included, and ends; ?timedemo= does
//    the same for both demos, as fast as it can.
// Saves screenshots in SCREENSHOT_FOLDER; prints the time from asking for the
// page to the first frame of the game, and the frames per second of the
// timedemos. Exits 1 on the first failure, with what the console said, and 77
// (skipped) on a machine without Debian's Chromium.
//
//   node tools/web/check-game.mjs page|demos SITE_FOLDER SCREENSHOT_FOLDER
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser, Page, countColours, decodePng } from './chromium.mjs';

const [part, site, shots] = process.argv.slice(2);
if (!['page', 'demos'].includes(part) || !site || !shots) {
  console.error('usage: node check-game.mjs page|demos SITE_FOLDER SCREENSHOT_FOLDER');
  process.exit(2);
}
const chromium = '/usr/bin/chromium';
try {
  accessSync(chromium, constants.X_OK);
} catch {
  console.log(`web game: skipped: ${chromium} is missing (Debian's package chromium)`);
  process.exit(77);
}
mkdirSync(shots, { recursive: true });
const demos = fileURLToPath(new URL('../../tests/demos/', import.meta.url));

// The game's frame, and where it draws what is checked, in its own pixels.
const frame = { width: 641, height: 500 };
const playfield = { x: 0, y: 19, width: 640, height: 352 };
const shotsBox = { x: 432, y: 372 + 80, width: 96, height: 32 };

function expect(condition, what) {
  if (!condition) throw new Error(what);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Looks again and again until look() finds something, which it returns: the
// game runs in real time beside other tests, so a fixed pause could be too
// short.
async function until(page, look, what, timeoutMs = 10000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const found = await look();
    if (found) return found;
    expect(Date.now() < deadline, `${what} within ${timeoutMs} ms; the console said:\n${page.lines.join('\n')}`);
    await sleep(200);
  }
}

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

// Marks the moment the canvas first shows the playfield: a row across it
// with many colours (the page before that is black, the window grey).
const firstFrameWatch = `
  window.zwFirstFrame = new Promise((resolve) => {
    const look = () => {
      const canvas = document.getElementById('canvas');
      const context = canvas && canvas.width === ${frame.width} && canvas.getContext('2d');
      if (context) {
        const row = new Uint32Array(context.getImageData(0, 200, ${frame.width}, 1).data.buffer);
        if (new Set(row).size > 16) return resolve(performance.now());
      }
      requestAnimationFrame(look);
    };
    requestAnimationFrame(look);
  });`;

// The page's pixels showing a box of the frame.
async function onPage(page, box) {
  const r = await page.evaluate(`(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / ${frame.width} };
  })()`);
  return {
    x: Math.ceil(r.left + box.x * r.scale), y: Math.ceil(r.top + box.y * r.scale),
    width: Math.floor(box.width * r.scale), height: Math.floor(box.height * r.scale),
  };
}

// How many pixels of the box `test(r, g, b)` holds for.
function countPixels(png, box, test) {
  const { width, channels, pixels } = decodePng(png);
  let count = 0;
  for (let y = box.y; y < box.y + box.height; y++) {
    for (let x = box.x; x < box.x + box.width; x++) {
      const i = (y * width + x) * channels;
      if (test(pixels[i], pixels[i + 1], pixels[i + 2])) count++;
    }
  }
  return count;
}

// Whether two screenshots differ within the box.
function differs(a, b, box) {
  const pa = decodePng(a);
  const pb = decodePng(b);
  for (let y = box.y; y < box.y + box.height; y++) {
    const start = (y * pa.width + box.x) * pa.channels;
    const end = start + box.width * pa.channels;
    if (!pa.pixels.subarray(start, end).equals(pb.pixels.subarray(start, end))) return true;
  }
  return false;
}

const scoreInk = (r, g, b) => r < 60 && g > 200 && b < 60;
const alertGrey = (r, g, b) => r === 216 && g === 216 && b === 216;
const menuGrey = (r, g, b) => r === 219 && g === 219 && b === 219;

async function save(page, name) {
  const png = await page.screenshot();
  writeFileSync(join(shots, name), png);
  return png;
}

function noTrouble(page) {
  const trouble = page.lines.filter((line) => /exception|uncaught|abort|worker error|RuntimeError/i.test(line));
  expect(trouble.length === 0, `the console reported:\n${trouble.join('\n')}`);
}

async function waitForNotice(page, pattern, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  let text = '';
  while (Date.now() < until) {
    text = await page.evaluate(`document.getElementById('notice').textContent`);
    if (pattern.test(text)) return text;
    await sleep(200);
  }
  throw new Error(`the page says "${text}", not ${pattern}; the console said:\n${page.lines.join('\n')}`);
}

async function waitForCount(page, line, count, timeoutMs = 20000) {
  const until = Date.now() + timeoutMs;
  while (page.lines.filter((l) => l === line).length < count) {
    expect(Date.now() < until, `"${line}" was not printed ${count} times; the console said:\n${page.lines.join('\n')}`);
    await sleep(100);
  }
}

async function checkPage(browser) {
  const page = await Page.open(browser, address, { script: firstFrameWatch });
  const factor = await page.evaluate(`document.getElementById('canvas').getBoundingClientRect().width / ${frame.width}`);
  expect(factor === 2, `the page shows the game at factor ${factor}, not 2`);
  const firstFrame = await Promise.race([page.evaluate('window.zwFirstFrame'), sleep(30000)]);
  expect(firstFrame !== undefined, `no frame within 30 s; the console said:\n${page.lines.join('\n')}`);
  await waitForCount(page, 'CSound::start', 1);
  // The game draws with 256 colours, the ground with some twenty of them.
  const field = await onPage(page, playfield);
  const first = await save(page, 'game-first-frame.png');
  const colours = countColours(first, await onPage(page, { x: 0, y: 0, ...frame }));
  expect(colours > 100, `the game shows only ${colours} colours`);
  const groundColours = countColours(first, field);
  expect(groundColours > 16, `the playfield shows only ${groundColours} colours`);
  await until(page, async () => differs(first, await page.screenshot(), field), 'the zorps do not move');

  // The explosive charge, fired on the playfield, counts a shot.
  const score = await onPage(page, shotsBox);
  expect(countPixels(first, score, scoreInk) === 0, 'the SHOTS box shows a number before the first shot');
  // Keys go to the part of the window the pointer is in.
  await page.pointCanvas(320, 190);
  await page.key('3', 'Digit3', 51);
  await page.clickCanvas(320, 190);
  await until(page, async () => countPixels(await page.screenshot(), score, scoreInk) > 20,
              'the SHOTS box shows no number after a shot');
  await save(page, 'game-after-shot.png');
  // Over the playfield the pointer is the game's crosshair, a picture of its own.
  await until(page, async () => /^url\(/.test(await page.evaluate(`document.getElementById('canvas').style.cursor`)),
              'the pointer over the playfield is not the crosshair');
  // The click started the sound, as browsers ask.
  await until(page, async () => await page.evaluate('Module.SDL2.audioContext.state') === 'running',
              'the click did not start the sound');

  // New Game, from the menu (the browser keeps Ctrl+N), asks first: Escape
  // keeps this game, Return starts another.
  const alertArea = await onPage(page, playfield);
  // The menu's first entries, under its title.
  const menuArea = await onPage(page, { x: 10, y: 22, width: 180, height: 40 });
  const menu = async (itemY) => {
    await page.clickCanvas(30, 9);
    await until(page, async () => countPixels(await page.screenshot(), menuArea, menuGrey) > 5000,
                'the menu does not open');
    await page.clickCanvas(60, itemY);
  };
  const alertUp = async () => countPixels(await page.screenshot(), alertArea, alertGrey) > 5000;
  const alertGone = async () => countPixels(await page.screenshot(), alertArea, alertGrey) === 0;
  await menu(48);
  await until(page, alertUp, 'New Game shows no question');
  await save(page, 'game-new-game-question.png');
  await page.key('Escape', 'Escape', 27);
  await until(page, alertGone, 'Escape leaves the question up');
  await menu(48);
  await until(page, alertUp, 'New Game shows no question the second time');
  await page.key('Enter', 'Enter', 13);
  await waitForCount(page, 'CSound::start', 2);

  // The about box, from the menu; Return closes it.
  await menu(29);
  await until(page, alertUp, 'the menu shows no about box');
  await save(page, 'game-about-box.png');
  await page.key('Enter', 'Enter', 13);
  await until(page, alertGone, 'Return leaves the about box up');

  // The hall of fame, from the menu, through the add-on linked in.
  await menu(67);
  await until(page, alertUp, 'the menu shows no hall of fame');
  await save(page, 'game-hall-of-fame.png');
  await page.key('Enter', 'Enter', 13);
  await until(page, alertGone, 'Return leaves the hall of fame up');

  // P pauses and goes on; so does the page losing the keyboard and getting
  // it back (the browser's window or another tab taking it).
  const still = async (what) => {
    await sleep(300);  // the pause begins with the next frame
    const before = await page.screenshot();
    await sleep(600);
    expect(!differs(before, await page.screenshot(), field), `the playfield moves ${what}`);
  };
  const moving = async (what) => {
    const before = await page.screenshot();
    await until(page, async () => differs(before, await page.screenshot(), field), `the zorps stand still ${what}`);
  };
  await moving('before P');
  await page.key('p', 'KeyP', 80);
  await still('after P');
  await save(page, 'game-paused.png');
  await page.key('p', 'KeyP', 80);
  await moving('after P again');
  await page.evaluate(`window.dispatchEvent(new FocusEvent('blur'))`);
  await still('once the page lost the keyboard');
  await page.evaluate(`window.dispatchEvent(new FocusEvent('focus'))`);
  await moving('once the page has the keyboard back');

  // 0 mutes, which the title shows and the browser's storage keeps.
  const muted = async () => await page.evaluate('document.title') === 'Zorpwack (muted)';
  await page.key('0', 'Digit0', 48);
  await until(page, muted, 'the title does not show the game muted');

  // F11 takes the whole screen; the browser gives it back on Escape, which
  // it keeps for itself, and the game plays on.
  const fullScreen = () => page.evaluate('document.fullscreenElement !== null');
  await page.key('F11', 'F11', 122);
  await until(page, fullScreen, 'F11 does not take the whole screen');
  await page.key('Escape', 'Escape', 27);
  await until(page, async () => !await fullScreen(), 'Escape does not leave the whole screen');
  // Time for a quit the Escape might have asked for to show.
  await sleep(1000);
  expect(!page.lines.includes('CApplication::QuitRequested'), 'the Escape that left the whole screen quit the game');

  // Escape quits, after the game's closing pause.
  await page.key('Escape', 'Escape', 27);
  await waitForNotice(page, /^The game has ended\.Play again$/);
  noTrouble(page);

  // The next visit starts muted; 0 gives the sound back.
  const again = await Page.open(browser, address);
  await until(again, async () => await again.evaluate('document.title') === 'Zorpwack (muted)',
              'the next visit does not start muted', 30000);
  await again.pointCanvas(320, 190);
  await again.key('0', 'Digit0', 48);
  await until(again, async () => await again.evaluate('document.title') === 'Zorpwack', 'the sound does not come back');
  await again.key('Escape', 'Escape', 27);
  await waitForNotice(again, /^The game has ended\.Play again$/);
  noTrouble(again);
  return { firstFrame, colours };
}

// A golden demo played in the page: its summary line, and its end.
async function checkDemo(browser, option, name) {
  const page = await Page.open(browser, `${address}?${option}=${name}`);
  const line = await page.waitForLine(/^demo: /, 120000);
  const expected = readFileSync(join(demos, `${name}.summary`), 'utf8').trim();
  const fps = line.match(/, ([0-9]+) fps$/);
  expect((fps ? line.slice(0, fps.index) : line) === expected,
         `?${option}=${name} printed\n  ${line}\ninstead of\n  ${expected}`);
  await waitForNotice(page, /^The game has ended\.Play again$/);
  noTrouble(page);
  return fps ? Number(fps[1]) : undefined;
}

// Served without the headers threads need, as from a plain file.
async function checkUnsupported(browser) {
  const page = await Page.open(browser, `file://${resolve(site, 'index.html')}`);
  const text = await page.evaluate(`document.getElementById('notice').textContent`);
  expect(/shared memory/.test(text), `a page without shared memory says "${text}"`);
  await save(page, 'game-unsupported.png');
}

// Room for the game at factor 2, so that the page's magnification and the
// pointer's way back through it are played too.
const browser = await Browser.launch({ executable: chromium, width: 1320, height: 1100 });
let failed = false;
try {
  if (part === 'page') {
    const { firstFrame, colours } = await checkPage(browser);
    console.log(`web game: first frame ${Math.round(firstFrame)} ms after the page was asked for, ${colours} colours;` +
                ' the zorps move, a shot counts, New Game asks, the about box and the hall of fame open, P and a lost' +
                ' keyboard pause, mute is kept, full screen, Escape quits');
    await checkUnsupported(browser);
    console.log('web game: a page without shared memory says why');
  } else {
    await checkDemo(browser, 'play', 'half-game');
    const fps = [];
    for (const name of ['half-game', 'whole-game']) fps.push(`${name} ${await checkDemo(browser, 'timedemo', name)} fps`);
    console.log(`web game: the golden demos replay to their summaries (?play=half-game; ?timedemo=: ${fps.join(', ')})`);
  }
} catch (error) {
  console.error(`web game: ${error.message}`);
  failed = true;
} finally {
  await browser.close();
  server.kill();
}
process.exit(failed ? 1 : 0);
