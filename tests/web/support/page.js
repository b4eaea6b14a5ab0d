// Reading and driving the game's page: its transcript of rows entered, the words it shows
// the player, and taps on the canvas (540 x 960, the size the game draws).
'use strict';

const rowsOf = (page) => page.evaluate(() => (window.Module && Module.transcript) || []);
const desIds = async (page) => (await rowsOf(page)).map((line) => Number(line.split('\t')[0]));
const statusText = (page) => page.evaluate(() => document.getElementById('status').textContent);

async function waitFor(what, check, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// The rows entered once the page has one with text (the first line the player reads).
const waitForFirstLine = (page) => waitFor('the first line', async () => {
  const rows = await rowsOf(page);
  return rows.some((r) => (r.split('\t')[3] || '') !== '') && rows;
});

// Taps at (x, y) until a row after `count` rows is entered, as a player taps a line that is
// still being written out; the new rows' des_ids.
async function tapUntilNewRow(page, x, y, timeoutMs = 15000) {
  const before = (await desIds(page)).length;
  return waitFor(`a row after tapping at ${x},${y}`, async () => {
    await page.mouse.click(x, y);
    await page.waitForTimeout(250);
    const ids = await desIds(page);
    return ids.length > before && ids.slice(before);
  }, timeoutMs);
}

// Taps through the lines until the row `desId` is entered.
async function tapUntilRow(page, desId, timeoutMs = 60000) {
  return waitFor(`row ${desId}`, async () => {
    const ids = await desIds(page);
    if (ids.includes(desId)) return true;
    await page.mouse.click(270, 300);
    await page.waitForTimeout(200);
    return false;
  }, timeoutMs);
}

// What the page's own files weighed on the wire (compressed as served): html, js, wasm and
// data before the start, and the music fetched once the game runs.
const servedBytes = (page) => page.evaluate(() => {
  const sum = (pattern) => performance.getEntriesByType('resource')
    .filter((e) => pattern.test(new URL(e.name).pathname))
    .reduce((total, e) => total + e.encodedBodySize, 0);
  return { page: sum(/\/storyloom\.(js|wasm|data)$/) +
                 performance.getEntriesByType('navigation')[0].encodedBodySize,
           later: sum(/\/storyloom-music\.(js|data)$/) };
});

// Where the page's start went, as one line of figures (seconds since the page began).
// Without `rows`, up to the first frame (a first visit's rows wait on the player's answers).
async function startFigures(page, { rows = true } = {}) {
  const m = await page.evaluate(() => ({ ...Module.marks, firstRow: Module.firstRowAt,
                                          firstLine: Module.firstLineAt }));
  const s = (ms) => (ms === undefined ? '-' : (ms / 1000).toFixed(2));
  const start = `player data read ${s(m.storage)} s, module compiled and files in place ` +
                `${s(m.runtime)} s, first frame ${s(m.firstFrame)} s`;
  return rows ? `${start}, first row entered ${s(m.firstRow)} s, first line shown ` +
                `${s(m.firstLine)} s` : start;
}

// The game's log lines as the page's console shows them, kept from now on.
function keepLog(page) {
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  return lines;
}

// The analytics events the game has written in the page's storage (its own JSON lines file).
const analyticsEvents = (page) => page.evaluate(() => {
  try {
    return FS.readFile('/storyloom/game/analytics.jsonl', { encoding: 'utf8' })
      .split('\n').filter(Boolean).map((line) => JSON.parse(line).event);
  } catch (e) {
    return [];
  }
});

// Taps at (x, y), a little apart so that one tap is not taken twice, until `done` holds.
const tapUntil = (page, what, x, y, done, timeoutMs = 20000) => waitFor(what, async () => {
  if (await done()) return true;
  await page.mouse.click(x, y);
  await page.waitForTimeout(400);
  return done();
}, timeoutMs);

// The start-up questions of a first visit, answered as a player does: English, the terms
// accepted, the sign-in offer put off.
async function answerFirstStart(page, log) {
  await tapUntil(page, 'the language chosen', 270, 515,
                 () => log.some((line) => line.includes('Localization language: en')));
  await tapUntil(page, 'the terms accepted', 270, 555,
                 async () => (await analyticsEvents(page)).includes('eula_accept_btn'));
  await tapUntil(page, 'the sign-in put off', 270, 622,
                 async () => (await analyticsEvents(page)).includes('login_later_btn'));
}

// The page as the browser shows it, hidden (another tab, the phone locked) or shown again.
const setHidden = (page, hidden) => page.evaluate((isHidden) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => isHidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                       get: () => (isHidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);

module.exports = { rowsOf, desIds, statusText, waitFor, waitForFirstLine, tapUntilNewRow, tapUntilRow,
                   servedBytes, startFigures, keepLog, analyticsEvents, answerFirstStart, setHidden };
