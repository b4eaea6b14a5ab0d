// Chapter 1 of the demo book played in headless Chromium against a real storyloom-server:
// a fresh start shows the first line, a tap advances, a choice tapped on screen branches, and
// a reload resumes at the row reached. Prints the page's download size and time to first line.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const { startServer, launchBrowser, screenshotPath } = require('./support/server');
const { desIds, rowsOf, waitFor, waitForFirstLine, tapUntilNewRow, tapUntilRow } =
  require('./support/page');

const chapterAddress = '?package=book_1.en&chapter=1';
const choiceRow = 80;        // "(What do you say?)": two answers
const secondAnswer = { x: 270, y: 830, row: 100 };  // "I thought the café was closed?"
const firstAnswerRow = 90;

test('chapter 1 plays in the browser', async (t) => {
  const server = await startServer();
  const browser = await launchBrowser();
  t.after(async () => { await browser.close(); await server.stop(); });
  const page = await (await browser.newContext({ viewport: { width: 540, height: 960 } })).newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(e.message));

  await t.test('a fresh start shows the first line of chapter 1', async () => {
    await page.goto(server.url + chapterAddress);
    const rows = await waitForFirstLine(page);
    const first = rows.find((r) => r.split('\t')[3]);
    assert.match(first, /^20\taside_dialog\t\tThe rain had only just stopped/);
    await page.waitForTimeout(1500);  // the line written out
    await page.screenshot({ path: screenshotPath('1-first-line') });

    const figures = await page.evaluate(() => {
      const served = performance.getEntriesByType('resource')
        .filter((e) => /\/storyloom\.(js|wasm|data)$/.test(new URL(e.name).pathname));
      const page = performance.getEntriesByType('navigation')[0];
      return {
        bytes: served.reduce((sum, e) => sum + e.encodedBodySize, 0) + page.encodedBodySize,
        firstRow: Module.firstRowAt,
        firstLine: Module.firstLineAt,
      };
    });
    const seconds = (ms) => (ms / 1000).toFixed(2);
    console.log(`web figures: page download ${(figures.bytes / 1048576).toFixed(2)} MB as served ` +
                `(html, js, wasm, data, gzip; aim < 5); first row on screen after ` +
                `${seconds(figures.firstRow)} s, first line after ${seconds(figures.firstLine)} s ` +
                `(aim < 1.5; both include fetching the 6 MB package; between them the chapter's ` +
                `opening picture holds for its own time)`);
  });

  await t.test('a tap advances to the next row', async () => {
    const ids = await tapUntilNewRow(page, 270, 300);
    assert.strictEqual(ids[0], 30);
    await page.screenshot({ path: screenshotPath('2-after-tap') });
  });

  await t.test('a choice tapped on screen takes its branch', async () => {
    await tapUntilRow(page, choiceRow);
    await page.waitForTimeout(1500);  // the answers slide in
    await page.screenshot({ path: screenshotPath('3-choices') });
    const ids = await tapUntilNewRow(page, secondAnswer.x, secondAnswer.y);
    assert.strictEqual(ids[0], secondAnswer.row);
    assert.ok(!(await desIds(page)).includes(firstAnswerRow), 'the other answer\'s row was not entered');
    await page.waitForTimeout(800);
    await page.screenshot({ path: screenshotPath('4-branch') });
  });

  await t.test('a reload resumes at the row reached', async () => {
    await tapUntilNewRow(page, 270, 300);
    const reached = (await desIds(page)).at(-1);
    await page.waitForTimeout(2500);  // written behind, then kept in IndexedDB
    await page.reload();
    const rows = await waitForFirstLine(page);
    const ids = rows.map((r) => Number(r.split('\t')[0]));
    assert.ok(!ids.includes(20), `the chapter started over: ${ids.join(', ')}`);
    assert.ok(ids.at(-1) >= secondAnswer.row && ids.at(-1) <= reached + 10,
              `resumed at ${ids.at(-1)}, the row reached was ${reached}`);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: screenshotPath('5-resumed') });
  });

  assert.deepStrictEqual(problems, [], 'no error reached the page');
});
