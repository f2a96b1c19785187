// Entry point of the deadline page.
import { start } from './frame/start.js';

start();
