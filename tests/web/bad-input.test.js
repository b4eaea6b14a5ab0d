// What the page does when the browser or the network lets it down: it says so in words and
// goes on where it can; nothing stops the game with an error.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { startServer, launchBrowser, openPhonePage, screenshotPath } = require('./support/server');
const { statusText, tapUntilNewRow, waitFor, waitForFirstLine, keepLog, answerFirstStart } =
  require('./support/page');

const address = '?package=book_1.en&chapter=1';  // an author's link: play mode
let server;
test.before(async () => { server = await startServer(); });
test.after(async () => { await server.stop(); });

async function open(t, { args = [], query = address, prepare } = {}) {
  const browser = await launchBrowser(args);
  t.after(() => browser.close());
  const { context, page, problems } = await openPhonePage(browser);
  const log = keepLog(page);
  if (prepare) await prepare(page, context);
  await page.goto(server.url + query);
  return { page, context, problems, log };
}

const says = (page, words) =>
  waitFor(`the page to say "${words}"`, async () => (await statusText(page)).includes(words));

// The browser's rule for sound, as a phone browser applies it: the page's audio stays
// suspended until the first tap (or, `blocked`, for good: resuming answers but changes nothing).
const holdSound = (blocked) => (page) => page.addInitScript((blockedForGood) => {
  const Real = window.AudioContext;
  window.AudioContext = window.webkitAudioContext = class extends Real {
    constructor(...args) { super(...args); this.held = true; super.suspend(); }
    get state() { return this.held ? 'suspended' : super.state; }
    resume() {
      if (blockedForGood || !navigator.userActivation.hasBeenActive) return Promise.resolve();
      this.held = false;
      return super.resume();
    }
  };
}, blocked);

// `game`: the game itself, played on past its start-up questions; otherwise an author's link.
const cases = [
  { name: 'no IndexedDB (private mode)', game: true, query: '?storage=0',
    words: 'keeps no data for the page', plays: true },
  { name: 'no WebGL', game: true, query: '', args: ['--disable-webgl', '--disable-3d-apis'],
    words: 'cannot draw with WebGL', plays: true },
  { name: 'sound not yet allowed', prepare: holdSound(false),
    words: 'Tap to turn the sound on', plays: true },
  { name: 'an address that names no chapter', query: '?package=../../etc&chapter=1',
    words: 'names no chapter', plays: false },
  { name: 'the server unreachable, nothing kept yet', words: 'holds no copy of the chapter',
    prepare: (page) => page.route('**/content/**', (route) => route.abort()), plays: false },
];

for (const c of cases) {
  test(c.name, async (t) => {
    const { page, problems, log } = await open(t, c);
    await says(page, c.words);
    if (c.game) await answerFirstStart(page, log);
    if (c.plays) await waitForFirstLine(page);
    await page.waitForTimeout(500);
    await page.screenshot({ path: screenshotPath('bad-input-' + c.name.replace(/[^a-z]+/gi, '-')) });
    assert.deepStrictEqual(problems, []);
  });
}

test('the server unreachable at a first visit: the game says so, and goes on once it answers', async (t) => {
  const { page, problems, log } = await open(t, {
    query: '', prepare: (page) => page.route('**/Quoria/**', (route) => route.abort()) });
  await answerFirstStart(page, log);
  await waitFor('the game to say so', async () =>
    log.some((line) => /Warning dialog : .*the server cannot be reached/.test(line)));
  await page.waitForTimeout(800);  // the dialog in
  await page.screenshot({ path: screenshotPath('bad-input-the-game-without-its-server') });
  await page.unroute('**/Quoria/**');
  await page.mouse.click(270, 580);  // its button repeats the step
  await waitForFirstLine(page);
  assert.deepStrictEqual(problems, []);
});

test('the server unreachable after a visit plays the copy kept in the browser', async (t) => {
  const { page } = await open(t);
  await waitForFirstLine(page);
  await page.waitForTimeout(2000);  // the package kept in IndexedDB
  await page.route('**/content/**', (route) => route.abort());
  await page.reload();
  await says(page, 'plays from the copy kept in this browser');
  await waitForFirstLine(page);
});

test('the sound starts on the first tap', async (t) => {
  const { page } = await open(t, { prepare: holdSound(false) });
  await says(page, 'Tap to turn the sound on');
  await waitForFirstLine(page);
  await page.mouse.click(270, 300);
  await waitFor('the sound note to go', async () => !(await statusText(page)).includes('Tap to turn the sound on'));
  assert.strictEqual(await page.evaluate(() => Module.SDL2.audioContext.state), 'running');
});

test('sound the browser blocks for good is said, and the story goes on', async (t) => {
  const { page, problems } = await open(t, { prepare: holdSound(true) });
  await says(page, 'Tap to turn the sound on');
  await waitForFirstLine(page);
  await page.mouse.click(270, 300);
  await says(page, 'blocks sound for the page');
  await tapUntilNewRow(page, 270, 300);
  assert.deepStrictEqual(problems, []);
});
