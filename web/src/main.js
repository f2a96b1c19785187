// Entry point of the deadline page.
import { start } from './app/start.js';

start();
