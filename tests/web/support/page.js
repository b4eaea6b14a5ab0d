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

module.exports = { rowsOf, desIds, statusText, waitFor, waitForFirstLine, tapUntilNewRow, tapUntilRow };
