// Serves the frontend folder on 127.0.0.1 for a look in a browser.
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveFolder } from './static-server.mjs';

const dist = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'shell', 'dist');
const { url } = await serveFolder(dist, Number(process.env.PORT || 0));
console.log(`Ombrel Ruduziraz: ${url}/ (Ctrl+C stops)`);
