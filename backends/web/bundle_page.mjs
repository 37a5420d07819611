// Puts the page's modules and fflate into the one classic script the page
// loads (a browser runs no module script that it reads from file://), with
// esbuild, both from the npm packages that scripts/build-web.sh installs.
//
//   node bundle_page.mjs NODE_MODULES ENTRY OUTPUT
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';

const [modules, entry, output] = process.argv.slice(2);
if (!output) {
  console.error('usage: node bundle_page.mjs NODE_MODULES ENTRY OUTPUT');
  process.exit(2);
}
const require = createRequire(join(modules, 'bundle_page'));
const esbuild = require('esbuild');
const license = readFileSync(join(modules, 'fflate', 'LICENSE'), 'utf8').trim();
const fflate = require('fflate/package.json');

await esbuild.build({
  entryPoints: [entry],
  outfile: output,
  bundle: true,
  format: 'iife',
  target: 'es2020',
  minify: true,
  nodePaths: [modules],
  legalComments: 'none',
  banner: { js: `/*! The page of Kelvane Map Editor, with fflate ${fflate.version}:\n${license}\n*/` },
  logLevel: 'warning',
});
